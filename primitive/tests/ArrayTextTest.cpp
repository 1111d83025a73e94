// Tests of the boxed arrays' text form: the "fromListN" writer at each precedence,
// lists of arrays, the reader's accepted and refused forms, and round trips.
#include "Data/Primitive/Array.hpp"

#include <gtest/gtest.h>

#include "Helpers.hpp"

#include <optional>
#include <string>
#include <vector>

using namespace Data::Primitive::Array;
using V = std::vector<int>;
using prim_test::fatal;

namespace {

TEST(ArrayText, Show) {
  std::string at11;
  // Precedence 11 is where the parentheses appear; the show calls below produce the same array
  // without them.
  support::showsPrec(at11, 11, arrayFromList({1, 2, 3}));
  // The list part follows the element type: characters are written as one quoted string, and
  // nested arrays as bare "fromListN" forms inside the brackets, with no parentheses of their own.
  const std::pair<std::string, std::string> cases[] = {
      {support::show(arrayFromList({1, 2, 3})), "fromListN 3 [1,2,3]"},
      {at11, "(fromListN 3 [1,2,3])"},
      {support::show(Array<int>{}), "fromListN 0 []"},
      {support::show(arrayFromList({-1})), "fromListN 1 [-1]"},
      {support::show(std::vector{arrayFromList({5}), Array<int>{}}),
       "[fromListN 1 [5],fromListN 0 []]"},
      {support::show(arrayFromList({U'a', U'b'})), "fromListN 2 \"ab\""},
      {support::show(arrayFromList({arrayFromList({1})})), "fromListN 1 [fromListN 1 [1]]"},
  };
  for (const auto& [got, expected] : cases) EXPECT_EQ(got, expected);
}

TEST(ArrayText, ReaderAcceptsTheListFormsAndRefusesTheRest) {
  struct Case {
    const char* text;
    int prec;
    std::optional<V> expected;
  };
  // A negative count without parentheses does not parse, so "fromListN -1 []" gives nullopt;
  // "(-1)" does parse and is met in the next test as a raised error. White space is allowed around
  // each token, as " ( [ ] ) " shows, while "fromListN3" and "fromListX" are different words.
  const Case cases[] = {
      {"[1,2,3]", 0, V{1, 2, 3}},
      {"fromList [1,2,3]", 0, V{1, 2, 3}},
      {"fromList[1,2,3]", 0, V{1, 2, 3}},
      {"fromListN 3 [1,2,3]", 0, V{1, 2, 3}},
      {"(fromListN 3 [1,2,3])", 0, V{1, 2, 3}},
      {"((fromList [1]))", 0, V{1}},
      {" ( [ ] ) ", 0, V{}},
      {"fromListN 0 []", 0, V{}},
      {"fromListN (3) [1,2,3]", 0, V{1, 2, 3}},
      {"fromListN3 [1,2,3]", 0, std::nullopt},
      {"fromListN", 0, std::nullopt},
      {"fromListX [1]", 0, std::nullopt},
      {"fromListN -1 []", 0, std::nullopt},
      {"fromListN 1", 0, std::nullopt},
      {"[1,2", 0, std::nullopt},
      {"[1,2,3]", 11, std::nullopt},
      {"fromList [1]", 11, std::nullopt},
      {"fromListN 1 [1]", 11, std::nullopt},
      {"([1])", 11, V{1}},
      {"(fromListN 1 [1])", 11, V{1}},
  };
  for (const auto& c : cases) {
    auto r = support::readsPrec<Array<int>>(c.prec, c.text);
    std::optional<V> got;
    // The result stays empty both when the reader refuses and when something other than spaces is
    // left over, so the table needs only one kind of failure.
    if (r && r->second.find_first_not_of(' ') == std::string_view::npos) got = toList(r->first);
    EXPECT_EQ(got, c.expected) << c.text << " at " << c.prec;
  }
  // A quoted string is accepted wherever a list of characters is expected.
  EXPECT_EQ(toList(*support::read<Array<char32_t>>("fromList \"ab\"")),
            (std::vector<char32_t>{U'a', U'b'}));
  auto many = support::read<std::vector<Array<int>>>("[fromListN 1 [5], [], fromList [2]]");
  ASSERT_TRUE(many);
  ASSERT_EQ(many->size(), 3u);
  EXPECT_EQ(toList((*many)[2]), V{2});
}

TEST(ArrayText, ACountThatDisagreesRaisesWhenTheArrayIsBuilt) {
  // The count is compared with the measured length: -1 against an empty list is "greater", since 0
  // exceeds -1. The huge counts would break a size computed first: 4611686018427387904 is 2^62,
  // and times 4 bytes that is 2^64, which wraps to 0 in 64 bits.
  const std::pair<const char*, const char*> cases[] = {
      {"fromListN 2 [1,2,3]",
       "Data.Primitive.Array.fromListN: list length greater than specified size"},
      {"fromListN 4 [1,2,3]",
       "Data.Primitive.Array.fromListN: list length less than specified size"},
      {"fromListN (-1) []",
       "Data.Primitive.Array.fromListN: list length greater than specified size"},
      // Counts from the text are never trusted for memory: the list is measured first.
      {"fromListN 4611686018427387904 [1,2,3]",
       "Data.Primitive.Array.fromListN: list length less than specified size"},
      {"fromListN 300000000000000000 [1,2,-3]",
       "Data.Primitive.Array.fromListN: list length less than specified size"},
      {"fromListN 9223372036854775807 [1]",
       "Data.Primitive.Array.fromListN: list length less than specified size"},
  };
  for (const auto& c : cases) {
    const char* text = c.first;
    EXPECT_EQ(fatal([&] { (void)support::read<Array<int>>(text); }), c.second) << text;
    // Eight-byte elements change the byte size a count would imply but must not change the
    // message.
    EXPECT_EQ(fatal([&] { (void)support::read<Array<std::int64_t>>(text); }), c.second) << text;
  }
  // This count is 2^59, so with 32-byte strings the byte size would again be 2^64 and wrap to 0.
  EXPECT_EQ(fatal([] {
              (void)support::read<Array<std::string>>("fromListN 576460752303423488 [\"a\",\"b\"]");
            }),
            "Data.Primitive.Array.fromListN: list length less than specified size");
}

TEST(ArrayText, ShowThenReadRoundTrips) {
  const Array<int> ints[] = {Array<int>{}, arrayFromList({0}), arrayFromList({-3, 7, 12})};
  for (const auto& a : ints) {
    // The reader's optional is compared with the array itself, so a failed read cannot pass as
    // equal.
    EXPECT_EQ(support::read<Array<int>>(support::show(a)), a);
    std::string nested;
    support::showsPrec(nested, 11, a);
    // Text written at 11 must be readable at 11: the writer's parentheses are what the reader
    // requires there.
    EXPECT_EQ(support::readsPrec<Array<int>>(11, nested)->first, a);
  }
  // The quote inside the first string has to be escaped, or the reader would end the string early;
  // the empty string checks that no characters at all is still an element.
  const auto text = arrayFromList({std::string("a\"b"), std::string("")});
  EXPECT_EQ(support::read<Array<std::string>>(support::show(text)), text);
  // The order matters: if the first character is written as a numeric escape, the digit after it
  // must not be read as part of that number.
  const auto chars = arrayFromList({U'\x3bb', U'1', U'"'});
  EXPECT_EQ(support::read<Array<char32_t>>(support::show(chars)), chars);
}

}  // namespace
