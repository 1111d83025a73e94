// support/These.hpp: the inclusive-or pair, a left value, a right value, or both.
//
// These<A, B> is what aligning two containers gives at one position: This (only the
// left side has the position), That (only the right side has it) or These (both do).
// Its fields are support::Lazy cells, so a field taken from a container's deferred
// element stays deferred until someone reads it.
//
//   auto t = support::These<int, std::string>::These_(1, "one");
//   auto n = t.these([](int a) { return a; }, [](const std::string& b) { return int(b.size()); },
//                    [](int a, const std::string& b) { return a + int(b.size()); });   // 4
//   support::show(t);                                                         // "These 1 \"one\""
//
// Names: the constructor `These` is the builder `These_`, since a member cannot share the
// name of its class; `This` and `That` keep theirs.
#pragma once

#include <optional>
#include <string>
#include <type_traits>
#include <utility>

#include "support/FatalError.hpp"
#include "support/Lazy.hpp"
#include "support/Read.hpp"
#include "support/Show.hpp"

namespace support {

// The constructors of These, in declaration order.
enum class TheseTag : unsigned char { This, That, These };

template <class A, class B>
class These {
  template <class X, class T>
  static constexpr bool FieldOf =
      std::is_same_v<std::decay_t<X>, Lazy<T>> || std::is_constructible_v<T, X>;

  template <class T, class X>
  static Lazy<T> cell(X&& x) {
    if constexpr (std::is_same_v<std::decay_t<X>, Lazy<T>>)
      return std::forward<X>(x);
    else
      return Lazy<T>(T(std::forward<X>(x)));
  }

 public:
  using Tag = TheseTag;

  using left_type = A;
  using right_type = B;

  // Each builder takes the value itself (or what converts to it) or its (possibly
  // pending) cell.
  template <class X>
    requires FieldOf<X, A>
  [[nodiscard]] static These This(X&& a) {
    return These(Tag::This, cell<A>(std::forward<X>(a)), {});
  }
  template <class Y>
    requires FieldOf<Y, B>
  [[nodiscard]] static These That(Y&& b) {
    return These(Tag::That, {}, cell<B>(std::forward<Y>(b)));
  }
  template <class X, class Y>
    requires FieldOf<X, A> && FieldOf<Y, B>
  [[nodiscard]] static These These_(X&& a, Y&& b) {
    return These(Tag::These, cell<A>(std::forward<X>(a)), cell<B>(std::forward<Y>(b)));
  }

  [[nodiscard]] Tag tag() const noexcept { return tag_; }
  [[nodiscard]] bool isThis() const noexcept { return tag_ == Tag::This; }
  [[nodiscard]] bool isThat() const noexcept { return tag_ == Tag::That; }
  [[nodiscard]] bool isThese() const noexcept { return tag_ == Tag::These; }
  [[nodiscard]] bool hasLeft() const noexcept { return tag_ != Tag::That; }
  [[nodiscard]] bool hasRight() const noexcept { return tag_ != Tag::This; }

  // The fields as stored, not forced. Asking for a side the value lacks is a
  // programming error (FatalError).
  [[nodiscard]] const Lazy<A>& leftCell() const {
    if (!hasLeft()) [[unlikely]]
      throw FatalError("support::These::left: a That has no left value");
    return *left_;
  }
  [[nodiscard]] const Lazy<B>& rightCell() const {
    if (!hasRight()) [[unlikely]]
      throw FatalError("support::These::right: a This has no right value");
    return *right_;
  }
  // The fields' values, forced.
  [[nodiscard]] const A& left() const { return leftCell().force(); }
  [[nodiscard]] const B& right() const { return rightCell().force(); }

  // The case analysis: onThis(a), onThat(b) or onThese(a, b), with forced values.
  template <class F, class G, class H>
  [[nodiscard]] decltype(auto) these(F&& onThis, G&& onThat, H&& onThese) const {
    switch (tag_) {
      case Tag::This: return std::forward<F>(onThis)(left());
      case Tag::That: return std::forward<G>(onThat)(right());
      default: return std::forward<H>(onThese)(left(), right());
    }
  }

  // The two-sided map: f over the left value, g over the right one, each applied when
  // its new field is first read.
  template <class F, class G, class C = std::decay_t<std::invoke_result_t<F&, const A&>>,
            class D = std::decay_t<std::invoke_result_t<G&, const B&>>>
  [[nodiscard]] These<C, D> bimap(F f, G g) const {
    auto mapped = [](const std::optional<Lazy<A>>& cell, auto fn) -> std::optional<Lazy<C>> {
      if (!cell) return std::nullopt;
      return Lazy<C>::defer([cell = *cell, fn = std::move(fn)]() mutable { return fn(*cell); });
    };
    auto mappedRight = [](const std::optional<Lazy<B>>& cell, auto fn) -> std::optional<Lazy<D>> {
      if (!cell) return std::nullopt;
      return Lazy<D>::defer([cell = *cell, fn = std::move(fn)]() mutable { return fn(*cell); });
    };
    return These<C, D>::fromParts(tag_, mapped(left_, std::move(f)),
                                  mappedRight(right_, std::move(g)));
  }

  // The two-sided right fold: f(a, z), g(b, z) or f(a, g(b, z)), the left value being
  // the first element.
  template <class F, class G, class Z>
  [[nodiscard]] Z bifoldr(F f, G g, Z z) const {
    if (hasRight()) z = g(right(), std::move(z));
    if (hasLeft()) z = f(left(), std::move(z));
    return z;
  }

  // Equal constructors with equal fields; forces the fields it compares.
  friend bool operator==(const These& x, const These& y) {
    if (x.tag_ != y.tag_) return false;
    if (x.hasLeft() && !(x.left() == y.left())) return false;
    return !x.hasRight() || x.right() == y.right();
  }

  // For These<C, D> built from another instantiation's parts.
  [[nodiscard]] static These fromParts(Tag tag, std::optional<Lazy<A>> a,
                                       std::optional<Lazy<B>> b) {
    These t(tag, {}, {});
    t.left_ = std::move(a);
    t.right_ = std::move(b);
    return t;
  }

 private:
  These(Tag tag, std::optional<Lazy<A>> a, std::optional<Lazy<B>> b)
      : tag_(tag), left_(std::move(a)), right_(std::move(b)) {}

  Tag tag_;
  std::optional<Lazy<A>> left_;
  std::optional<Lazy<B>> right_;
};

// "This a", "That b", "These a b", the fields at constructor-argument precedence.
template <Showable A, Showable B>
struct Show<These<A, B>> {
  static void showsPrec(std::string& out, int prec, const These<A, B>& t) {
    showParen(out, prec > appPrec, [&](std::string& o) {
      if (t.isThis()) {
        o.append("This ");
        support::showsPrec(o, appArgPrec, t.left());
      } else if (t.isThat()) {
        o.append("That ");
        support::showsPrec(o, appArgPrec, t.right());
      } else {
        o.append("These ");
        support::showsPrec(o, appArgPrec, t.left());
        o.push_back(' ');
        support::showsPrec(o, appArgPrec, t.right());
      }
    });
  }
};

template <Readable A, Readable B>
struct Read<These<A, B>> {
  static std::optional<These<A, B>> readPrec(Input& in, int prec) {
    return parens(in, prec, [](Input& i, int p) -> std::optional<These<A, B>> {
      return guardPrec(i, appPrec, p, [](Input& j, int) -> std::optional<These<A, B>> {
        if (expect(j, TokenKind::Ident, "This")) {
          auto a = support::readPrec<A>(j, appArgPrec);
          if (a) return These<A, B>::This(std::move(*a));
        } else if (expect(j, TokenKind::Ident, "That")) {
          auto b = support::readPrec<B>(j, appArgPrec);
          if (b) return These<A, B>::That(std::move(*b));
        } else if (expect(j, TokenKind::Ident, "These")) {
          auto a = support::readPrec<A>(j, appArgPrec);
          if (!a) return std::nullopt;
          auto b = support::readPrec<B>(j, appArgPrec);
          if (b) return These<A, B>::These_(std::move(*a), std::move(*b));
        }
        return std::nullopt;
      });
    });
  }
};

}  // namespace support
