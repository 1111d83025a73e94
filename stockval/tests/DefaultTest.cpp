// Tests of the defaults: every supported type (typed over the number types), the
// types with no default, and the defaults derived for aggregates field by field.
#include "Data/Stockval.hpp"

#include <gtest/gtest.h>

#include <sys/types.h>
#include <array>
#include <cmath>
#include <csignal>
#include <cstdint>
#include <ctime>
#include <stdexcept>

#include "support/Lazy.hpp"
#include "support/LazyList.hpp"

// GMP values print as decimal text (the stream operators live in a library the tests
// do not link).
inline void PrintTo(const mpz_class& x, std::ostream* os) { *os << x.get_str(); }

namespace {

using namespace Data::Stockval;

// The integer types, including those that name the C interface types (they are the
// same C++ types), and the floating types: each defaults to zero.
template <class T>
class NumberDefault : public testing::Test {};
using Numbers =
    testing::Types<signed char, unsigned char, short, unsigned short, int, unsigned, long,
                   unsigned long, long long, unsigned long long, std::int8_t, std::uint8_t,
                   std::int16_t, std::uint16_t, std::int32_t, std::uint32_t, std::int64_t,
                   std::uint64_t, std::size_t, std::ptrdiff_t, std::intptr_t, std::uintptr_t,
                   std::intmax_t, std::uintmax_t, std::clock_t, std::time_t, suseconds_t,
                   useconds_t, std::sig_atomic_t, float, double, long double>;
TYPED_TEST_SUITE(NumberDefault, Numbers);

TYPED_TEST(NumberDefault, IsZero) {
  const TypeParam x = def<TypeParam>();
  EXPECT_EQ(x, TypeParam(0));
  if constexpr (std::is_floating_point_v<TypeParam>) {
    EXPECT_FALSE(std::signbit(x));  // +0.0
  }
  static_assert(def<TypeParam>() == 0, "a constant, usable at compile time");
}

TEST(Default, ConstantsAndContainers) {
  EXPECT_EQ(def<mpz_class>(), 0);
  const mpq_class q = def<mpq_class>();
  EXPECT_EQ(q.get_num(), 0);
  EXPECT_EQ(q.get_den(), 1);
  EXPECT_EQ(def<std::complex<double>>(), std::complex<double>(0.0, 0.0));
  EXPECT_FALSE(std::signbit(def<std::complex<double>>().imag()));
  EXPECT_EQ(def<std::optional<std::string>>(), std::nullopt);
  EXPECT_EQ(def<support::Unit>(), support::Unit{});
  EXPECT_TRUE(def<std::vector<std::vector<int>>>().empty());
  EXPECT_EQ(def<std::string>(), "");
  EXPECT_EQ(def<std::strong_ordering>(), std::strong_ordering::equal);
  EXPECT_EQ(def<const int>(), 0);
}

TEST(Default, MonoidWrappersAreTheirIdentities) {
  EXPECT_EQ(def<support::All>(), support::All{true});
  EXPECT_EQ(def<support::Any>(), support::Any{false});
  EXPECT_EQ(def<support::First<int>>(), support::First<int>{std::nullopt});
  EXPECT_EQ(def<support::Last<int>>(), support::Last<int>{std::nullopt});
  EXPECT_EQ(def<support::Sum<int>>(), support::Sum<int>{0});
  EXPECT_EQ(def<support::Product<int>>(), support::Product<int>{1});
  EXPECT_EQ(def<support::Product<mpz_class>>().getProduct, 1);
  EXPECT_EQ(def<support::Dual<support::Product<double>>>(),
            support::Dual<support::Product<double>>{{1.0}});
  EXPECT_EQ(def<support::Endo<std::string>>().appEndo("same"), "same");
  // Each is the identity of its monoid.
  const support::Product<int> p{7};
  EXPECT_EQ(support::mappend(def<support::Product<int>>(), p), p);
  EXPECT_EQ(support::mappend(support::All{false}, def<support::All>()), support::All{false});
}

TEST(Default, FunctionsIgnoreTheirArgumentsWithoutForcingThem) {
  const std::function<int(support::Lazy<int>)> f = def<std::function<int(support::Lazy<int>)>>();
  const auto failing =
      support::Lazy<int>::defer([]() -> int { throw std::runtime_error("forced"); });
  EXPECT_EQ(f(failing), 0);
  EXPECT_FALSE(failing.evaluated());
  const auto g = def<std::function<std::pair<int, std::string>(double, const char*)>>();
  EXPECT_EQ(g(1.5, "x"), std::make_pair(0, std::string()));
  const auto action =
      def<std::function<std::optional<int>()>>();  // an action returning the default
  EXPECT_EQ(action(), std::nullopt);
  const auto nothing = def<std::function<void(std::unique_ptr<int>)>>();
  nothing(std::make_unique<int>(1));
}

TEST(Default, TuplesAreTheirComponentsDefaults) {
  EXPECT_EQ((def<std::pair<int, std::vector<int>>>()), (std::pair<int, std::vector<int>>{0, {}}));
  using Seven = std::tuple<int, double, std::string, std::optional<int>, support::All,
                           support::Sum<long>, support::Product<unsigned>>;
  EXPECT_EQ(def<Seven>(), Seven(0, 0.0, "", std::nullopt, support::All{true}, support::Sum<long>{0},
                                support::Product<unsigned>{1}));
}

// What has no default, and so no def<T>() to call.
struct WithChar {
  int n;
  char c;
};
struct ThreeFields {
  int a;
  std::optional<int> b;
  std::vector<int> c;
  friend bool operator==(const ThreeFields&, const ThreeFields&) = default;
};
union Either32 {
  int i;
  float f;
};
struct Seventeen {
  int f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12, f13, f14, f15, f16, f17;
};
// def<T>() itself is not a valid call for them.
template <class T>
concept DefCallable = requires {
  Data::Stockval::def<T>();
};
static_assert(DefCallable<int> && DefCallable<ThreeFields> && !DefCallable<bool> &&
              !DefCallable<char> && !DefCallable<WithChar> && !DefCallable<std::tuple<int>>);
static_assert(!HasDefault<bool> && !HasDefault<char> && !HasDefault<wchar_t> &&
              !HasDefault<char8_t> && !HasDefault<char16_t> && !HasDefault<char32_t>);
static_assert(!HasDefault<int*> && !HasDefault<int&> && !HasDefault<int[3]> && !HasDefault<void>);
static_assert(!HasDefault<std::complex<bool>> && !HasDefault<std::function<char()>>);
static_assert(!HasDefault<std::tuple<int>> && !HasDefault<std::tuple<>> &&
              !HasDefault<std::tuple<int, int, int, int, int, int, int, int>>);
static_assert(HasDefault<std::tuple<int, int, int, int, int, int, int>>);
static_assert(!HasDefault<std::pair<int, bool>> && !HasDefault<support::Dual<char>>);
static_assert(!HasDefault<support::Sum<std::string>> && !HasDefault<support::Product<bool*>>);
static_assert(!HasDefault<WithChar> && !HasDefault<Either32> && !HasDefault<Seventeen>);
static_assert(!HasDefault<std::tuple<int, WithChar>>);

TEST(Default, AggregatesAreBuiltFromTheirFieldsDefaults) {
  EXPECT_EQ(def<ThreeFields>(), (ThreeFields{0, std::nullopt, {}}));

  // Value-initialisation would give All{false}-like zeros; the default is the identity.
  struct Monoids {
    support::All all;
    support::Product<int> product;
  };
  const Monoids m = def<Monoids>();
  EXPECT_EQ(m.all, support::All{true});
  EXPECT_EQ(m.product, support::Product<int>{1});

  struct NoFields {
    bool operator==(const NoFields&) const = default;
  };
  EXPECT_EQ(def<NoFields>(), NoFields{});

  struct Nested {
    ThreeFields inner;
    const std::optional<bool> flag;  // no default for bool, but an optional of it is empty
    std::array<double, 3> xyz;
    std::function<support::Product<int>(int)> f;
    std::string name;
  };
  const Nested n = def<Nested>();
  EXPECT_EQ(n.inner, (ThreeFields{0, std::nullopt, {}}));
  EXPECT_EQ(n.flag, std::nullopt);
  EXPECT_EQ(n.xyz, (std::array<double, 3>{0.0, 0.0, 0.0}));
  EXPECT_EQ(n.f(9), support::Product<int>{1});
  EXPECT_EQ(n.name, "");

  struct Sixteen {
    int f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12, f13, f14, f15;
    std::optional<int> f16;
  };
  EXPECT_EQ(def<Sixteen>().f16, std::nullopt);
}

// Aggregate shapes the derivation must answer for without failing to compile: a yes
// with the field-by-field default, or a no. Each row's answer is checked by a
// static_assert (an answer that does not compile fails the build) and the yeses by value.
struct Tag {};
struct OtherTag {};
struct Tagged : Tag {
  int n;
  std::optional<int> o;
};
struct TwoTags : Tag, OtherTag {
  std::vector<int> v;
};
struct WithArray {
  int a[3];
  int b;
};
struct WithReference {
  int& r;
};
inline int shared = 0;
struct ReferenceWithInitialiser {  // the `{}` probes skip r; the reference probes find it
  int& r = shared;
  int n;
};
struct Base {
  int x;
};
struct Derived : Base {
  int y;
};
struct EmptyThenFields : Tag, Base {  // an empty base first, then one with fields
  int z;
};
struct OnlyInheritedFields : Tagged {};  // brace elision reaches Tagged's fields
struct BitsAndConsts {
  int bits : 3;
  const std::optional<int> fixed;
};
struct WithAnonymousUnion {
  union {
    int i;
    float f;
  };
  int n;
};
struct EmptyFieldAndArrayObject {
  support::Unit u;
  std::array<int, 2> pair;
  support::LazyList<int> list;
};
struct PortWithInitialiser {
  int port = 8080;
};
static_assert(HasDefault<Tag> && HasDefault<Tagged> && HasDefault<TwoTags> &&
              HasDefault<EmptyFieldAndArrayObject> && HasDefault<PortWithInitialiser> &&
              HasDefault<BitsAndConsts>);
static_assert(!HasDefault<WithArray> && !HasDefault<WithReference> &&
              !HasDefault<ReferenceWithInitialiser> && !HasDefault<Derived> &&
              !HasDefault<EmptyThenFields> && !HasDefault<OnlyInheritedFields> &&
              !HasDefault<WithAnonymousUnion>);
static_assert(!DefCallable<WithArray> && !DefCallable<Derived> && !DefCallable<WithReference>);

TEST(Default, AggregateShapes) {
  const Tagged t = def<Tagged>();
  EXPECT_EQ(t.n, 0);
  EXPECT_EQ(t.o, std::nullopt);
  EXPECT_TRUE(def<TwoTags>().v.empty());
  const EmptyFieldAndArrayObject e = def<EmptyFieldAndArrayObject>();
  EXPECT_EQ(e.pair, (std::array<int, 2>{0, 0}));
  EXPECT_TRUE(e.list.null());
  const BitsAndConsts b = def<BitsAndConsts>();
  EXPECT_EQ(b.bits, 0);
  EXPECT_EQ(b.fixed, std::nullopt);
  // The default member initialiser is not the default: the field type's default is.
  EXPECT_EQ(def<PortWithInitialiser>().port, 0);
}

TEST(Default, LazyListIsEmpty) {
  EXPECT_TRUE(def<support::LazyList<int>>().null());
  EXPECT_TRUE(def<support::LazyList<support::LazyList<std::string>>>().null());
  EXPECT_EQ((def<std::pair<support::LazyList<int>, int>>().second), 0);
}

// A type's own default wins over the derived one.
struct Port {
  int number;
};

}  // namespace

template <>
struct Data::Stockval::Default<Port> {
  static Port def() { return {8080}; }
};

namespace {

TEST(Default, OwnDefaultOverridesDerivation) {
  EXPECT_EQ(def<Port>().number, 8080);
  struct Server {
    Port port;
    std::vector<std::string> hosts;
  };
  EXPECT_EQ(def<Server>().port.number, 8080);
}

}  // namespace
