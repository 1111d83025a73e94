// Tests of the canonical text: the writers and the four parsers against Python's
// uuid module (fixture) and, by random mutation, against the system UUID library's
// parser; the text forms of UUID and UnpackedUUID and their readers.
#include <gtest/gtest.h>
#include <uuid/uuid.h>

#include <algorithm>
#include <cctype>
#include <random>
#include <vector>

#include "Helpers.hpp"

namespace {

using namespace idmint_test;

// Each of the four parsers on one text (the lazy one given it as one chunk).
std::vector<std::optional<UUID>> parseAll(std::string_view text) {
  // Empty text still makes one chunk, of length zero; the list without chunks is tested
  // separately.
  return {fromString(text), fromText(text), fromASCIIBytes(text),
          fromLazyASCIIBytes(std::vector<std::string_view>{text})};
}

// The UTF-8 encoding of a code point below U+10000.
std::string utf8(char32_t c) {
  if (c < 0x80) return std::string(1, static_cast<char>(c));
  // Two bytes, five bits and then six: U+00A0 gives C2 A0. The braces build the string from a list
  // of characters.
  if (c < 0x800) return {static_cast<char>(0xC0 | (c >> 6)), static_cast<char>(0x80 | (c & 0x3F))};
  // Three bytes, of four, six and six bits: U+3000 gives E3 80 80.
  return {static_cast<char>(0xE0 | (c >> 12)), static_cast<char>(0x80 | ((c >> 6) & 0x3F)),
          static_cast<char>(0x80 | (c & 0x3F))};
}

std::string upper(std::string s) {
  // toupper is undefined for negative arguments other than EOF, so a char above 0x7F must pass
  // through unsigned char. Digits and hyphens come back unchanged.
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// ---------------------------------------------------------------------------------------
// Writers and parsers
// ---------------------------------------------------------------------------------------

TEST(Text, WritersGivePythonsText) {
  for (const FixtureRow& row : fixture) {
    const UUID u = uuidOf(row);
    EXPECT_EQ(toString(u), row.text);
    EXPECT_EQ(toText(u), row.text);
    EXPECT_EQ(toASCIIBytes(u), row.text);
    EXPECT_EQ(toLazyASCIIBytes(u), LazyByteString{row.text});
    // The 36 dots are to be overwritten and xyz must survive, which shows that toChars writes
    // exactly 36 characters and no terminating NUL. Its result points just past the last one.
    char buffer[40] = "....................................xyz";
    EXPECT_EQ(toChars(buffer, u), buffer + 36);
    EXPECT_EQ(std::string_view(buffer), std::string(row.text) + "xyz");
  }
  EXPECT_EQ(toString(sample), "01234567-89ab-cdef-fedc-ba9876543210");
}

TEST(Text, ParsersAcceptEitherCase) {
  for (const FixtureRow& row : fixture) {
    // The first 14 characters are upper case, the next 10 lower and the last 12 upper, so the case
    // changes within one text.
    const std::string lower = row.text, mixed = upper(lower.substr(0, 14)) + lower.substr(14, 10) +
                                                upper(lower.substr(24));
    for (const std::string& text : {lower, upper(lower), mixed})
      for (const auto& parsed : parseAll(text)) EXPECT_EQ(parsed, uuidOf(row)) << text;
  }
}

TEST(Text, ParsersRejectEverythingButTheCanonicalForm) {
  const std::string c = "01234567-89ab-cdef-fedc-ba9876543210";
  // Several of these are 36 bytes long and can fail only on the place of a hyphen or on a digit,
  // such as the accented letter, whose two bytes stand for two digits, and the NUL in the last
  // place.
  std::vector<std::string> bad = {
      "",
      "0123456789abcdeffedcba9876543210",  // no hyphens
      c.substr(0, 35),                     // one digit fewer
      c + "0",                             // one more
      "{" + c + "}",                       // braces
      c + "\n",
      c + " ",
      " " + c,
      c + "-",                                       // a fifth hyphen
      "01234567-89ab-cdef-fedc-ba98765432\xc3\xa9",  // an accented letter for a digit
      "0123456-789ab-cdef-fedc-ba9876543210",        // hyphens moved by one
      "012345678-9ab-cdef-fedc-ba9876543210",
      "01234567-89abc-def-fedc-ba9876543210",
      "01234567-89ab-cdef-fedcb-a9876543210",
      "01234567+89ab-cdef-fedc-ba9876543210",
      std::string(c).replace(35, 1, 1, '\0'),
  };
  // Puts g, the first letter past the hex digits, in each of the 32 digit positions in turn, so
  // that no position goes unchecked.
  for (std::size_t i = 0; i < c.size(); ++i)
    if (c[i] != '-') bad.push_back(std::string(c).replace(i, 1, "g"));
  for (const std::string& text : bad)
    for (const auto& parsed : parseAll(text))
      EXPECT_EQ(parsed, std::nullopt) << "\"" << text << "\"";
}

// An endless range of ten-byte chunks that counts how many were taken.
struct EndlessChunks {
  // A pointer, because the range and its iterators are copied; all copies then add to the one
  // counter in the test.
  int* taken;
  struct Sentinel {};
  struct iterator {
    int* taken;
    std::string_view operator*() const { return "0123456789"; }
    // Counts steps, not reads, so the chunk on which the walk stops is left out: after 10, 20 and
    // 30 characters the counter is 3, and the fourth chunk is read but not stepped past.
    iterator& operator++() {
      ++*taken;
      return *this;
    }
    // The end is never reached, so the loop finishes only if the parser itself gives up.
    bool operator!=(Sentinel) const { return true; }
  };
  iterator begin() const { return {taken}; }
  Sentinel end() const { return {}; }
};

TEST(Text, LazyParserFollowsChunksOnlyUntilTooLong) {
  const std::string c = "01234567-89AB-cdef-fedc-ba9876543210";
  // The chunks hold 10, 20 and 6 characters, so the cuts fall inside groups of digits and not at
  // the hyphens.
  EXPECT_EQ(
      fromLazyASCIIBytes(std::vector<std::string>{c.substr(0, 10), c.substr(10, 20), c.substr(30)}),
      sample);
  EXPECT_EQ(fromLazyASCIIBytes(std::vector<std::string>{"", c.substr(0, 1), "", c.substr(1), ""}),
            sample);
  EXPECT_EQ(fromLazyASCIIBytes(std::vector<std::string>{c.substr(0, 10), c.substr(10)}), sample);
  // The first chunk is a complete valid text, so the parser must look on for further characters
  // before it accepts.
  EXPECT_EQ(fromLazyASCIIBytes(std::vector<std::string>{c, "0"}), std::nullopt);
  EXPECT_EQ(fromLazyASCIIBytes(std::vector<std::string>{}), std::nullopt);
  int taken = 0;
  EXPECT_EQ(fromLazyASCIIBytes(EndlessChunks{&taken}), std::nullopt);
  EXPECT_EQ(taken, 3);  // the fourth chunk brings the count past 36 and ends the walk
}

// ---------------------------------------------------------------------------------------
// Differential: the system UUID library
// ---------------------------------------------------------------------------------------

TEST(TextDifferential, WritersMatchUnparseLower) {
  // A fixed seed repeats the same values in each run, so a failure can be reproduced.
  std::mt19937_64 gen(7);
  for (int i = 0; i < 20000; ++i) {
    const UUID u(gen(), gen());
    uuid_t raw;
    // uuid_t is an array of 16 bytes in the same order as toList, and an array must be copied, not
    // assigned.
    const auto bytes = toList(u);
    std::copy(bytes.begin(), bytes.end(), raw);
    // uuid_unparse_lower writes 36 characters and a NUL. The zeroed array gives the portable
    // writer's text its end for ASSERT_STREQ, whether or not that writer adds one.
    char theirs[37], portable[37] = {};
    uuid_unparse_lower(raw, theirs);
    ASSERT_EQ(toString(u), theirs);
    // The arithmetic writer that machines without vector registers use.
    detail::toCharsPortable(portable, u);
    ASSERT_STREQ(portable, theirs);
  }
}

// Random mutations of canonical texts are accepted exactly when the system parser
// accepts them, with the same bytes. Texts hold no NUL, which ends a C string.
TEST(TextDifferential, ParsersAgreeWithUuidParseOnMutations) {
  std::mt19937_64 gen(11);
  // Gives a value from 0 to n - 1; n must not be 0, as the remainder would be undefined.
  const auto pick = [&](std::size_t n) { return static_cast<std::size_t>(gen() % n); };
  const auto anyByte = [&] {
    static constexpr char likely[] = "0123456789abcdefABCDEFgG- {}\n";
    // Half the draws come from characters that matter to the format, so that many mutations stay
    // close to valid. The - 1 leaves out the array's closing NUL, and 1 + pick(255) runs from 1 to
    // 255.
    return pick(2) ? likely[pick(sizeof likely - 1)] : static_cast<char>(1 + pick(255));
  };
  int accepted = 0;
  for (int i = 0; i < 100000; ++i) {
    std::string text = toString(UUID(gen(), gen()));
    if (pick(4) == 0) text = upper(text);
    // Zero, one or two mutations are made. Each erases at most one character, so at least 34
    // remain and pick(text.size()) has a valid range.
    for (std::size_t k = pick(3); k > 0; --k) {
      switch (pick(6)) {
        case 0: text[pick(text.size())] = anyByte(); break;
        case 1: text.erase(pick(text.size()), 1); break;
        // The + 1 lets the new character also go after the last one.
        case 2: text.insert(pick(text.size() + 1), 1, anyByte()); break;
        // Both picks may name the same place or equal characters, which leaves the text as it was.
        case 3: std::swap(text[pick(text.size())], text[pick(text.size())]); break;
        case 4: text[pick(text.size())] ^= 0x20; break;
        default: break;  // left canonical
      }
      if (text.empty()) text = "-";
    }
    uuid_t raw;
    // uuid_parse returns 0 on success.
    const bool theyAccept = uuid_parse(text.c_str(), raw) == 0;
    std::array<std::uint8_t, 16> bytes;
    std::copy(raw, raw + 16, bytes.begin());
    for (const auto& ours : parseAll(text)) {
      ASSERT_EQ(ours.has_value(), theyAccept) << "\"" << text << "\"";
      // bytes has meaning only when the system parser accepted the text; the ASSERT above ensures
      // that ours holds a value only in that case.
      if (ours) {
        ASSERT_EQ(toList(*ours), bytes) << text;
      }
    }
    accepted += theyAccept;
  }
  // Both outcomes are exercised in earnest.
  EXPECT_GT(accepted, 10000);
  EXPECT_LT(accepted, 90000);
}

// ---------------------------------------------------------------------------------------
// Text form of UUID
// ---------------------------------------------------------------------------------------

TEST(UUIDForm, ShowIsTheCanonicalTextAtEveryPrecedence) {
  std::string out = "x=";
  // showsPrec appends, so the x= stays. Precedence 11 puts parentheses round a record but none
  // round a UUID.
  support::showsPrec(out, 11, sample);
  EXPECT_EQ(out, "x=01234567-89ab-cdef-fedc-ba9876543210");
  EXPECT_EQ(support::show(std::vector<UUID>{sample, nil}),
            "[01234567-89ab-cdef-fedc-ba9876543210,00000000-0000-0000-0000-000000000000]");
  EXPECT_EQ(support::show(std::vector<UUID>{}), "[]");
}

TEST(UUIDForm, ReaderTakesTheNext36CharactersAfterWhiteSpace) {
  const std::string c = toString(sample);
  struct Case {
    std::string text;
    int prec;
    std::optional<std::string> rest;  // empty: no parse
  };
  // The reader takes exactly 36 characters, so a second UUID may follow directly and becomes the
  // rest. Parentheses are refused even at precedence 0, and 35 characters with a space fail
  // because the space is no digit.
  const Case cases[] = {
      {"  " + c + " rest", 0, " rest"},
      {c, 11, ""},
      {"\t\n" + c + c, 11, c},
      {"(" + c + ")", 0, std::nullopt},
      {c.substr(0, 35), 0, std::nullopt},
      {c.substr(0, 35) + " ", 0, std::nullopt},
      {"x" + c, 0, std::nullopt},
  };
  for (const Case& k : cases) {
    const auto r = support::readsPrec<UUID>(k.prec, k.text);
    // ASSERT, because k.rest is dereferenced below whenever r holds a value.
    ASSERT_EQ(r.has_value(), k.rest.has_value()) << k.text;
    if (r) {
      EXPECT_EQ(r->first, sample);
      EXPECT_EQ(r->second, *k.rest);
    }
  }
}

TEST(UUIDForm, ReaderSkipsUnicodeSpaceSeparatorsOnly) {
  struct Space {
    char32_t codePoint;
    bool skipped;
  };
  const Space spaces[] = {
#include "space_table.inc"
  };
  for (const Space& s : spaces) {
    // The separator is put directly before a valid UUID, so success or failure depends on whether
    // it is skipped.
    std::string text = utf8(s.codePoint) + toString(sample);
    const auto r = support::readsPrec<UUID>(0, text);
    EXPECT_EQ(r.has_value(), s.skipped) << std::hex << static_cast<std::uint32_t>(s.codePoint);
  }
}

TEST(UUIDForm, ListsReadBack) {
  const std::string c = toString(sample);
  EXPECT_EQ(support::read<std::vector<UUID>>("[" + c + "]"), std::vector<UUID>{sample});
  // White space is accepted around brackets, commas and elements, although show writes none.
  EXPECT_EQ(support::read<std::vector<UUID>>(" [ " + c + " ,\n" + toString(nil) + " ] "),
            (std::vector<UUID>{sample, nil}));
  EXPECT_EQ(support::read<std::vector<UUID>>("[" + c + ",]"), std::nullopt);
  for (const FixtureRow& row : fixture)
    EXPECT_EQ(support::read<UUID>(support::show(uuidOf(row))), uuidOf(row));
}

// ---------------------------------------------------------------------------------------
// Text form of UnpackedUUID
// ---------------------------------------------------------------------------------------

const std::string zeroRecord =
    "UnpackedUUID {time_low = 0, time_mid = 0, time_hi_and_version = 0, clock_seq_hi_res = 0, "
    "clock_seq_low = 0, node_0 = 0, node_1 = 0, node_2 = 0, node_3 = 0, node_4 = 0, node_5 = 0}";

TEST(RecordForm, ShowWritesEveryFieldInDecimal) {
  EXPECT_EQ(support::show(UnpackedUUID{}), zeroRecord);
  std::string at10, at11;
  support::showsPrec(at10, 10, UnpackedUUID{});
  // The parentheses begin at 11, as the pair of calls shows on both sides of the limit.
  support::showsPrec(at11, 11, UnpackedUUID{});
  EXPECT_EQ(at10, zeroRecord);
  EXPECT_EQ(at11, "(" + zeroRecord + ")");
  // The largest value of each width must appear as a positive number, and the one-byte fields as
  // 255 rather than as characters.
  EXPECT_EQ(
      support::show(unpack(UUID(~0ull, ~0ull))),
      "UnpackedUUID {time_low = 4294967295, time_mid = 65535, time_hi_and_version = 65535, "
      "clock_seq_hi_res = 255, clock_seq_low = 255, node_0 = 255, node_1 = 255, node_2 = 255, "
      "node_3 = 255, node_4 = 255, node_5 = 255}");
  EXPECT_EQ(support::show(std::vector<UnpackedUUID>{{}, {}}),
            "[" + zeroRecord + "," + zeroRecord + "]");
}

TEST(RecordForm, ReadsBackWhatShowWrites) {
  for (const FixtureRow& row : fixture) {
    const auto r = support::readsPrec<UnpackedUUID>(0, support::show(row.fields));
    ASSERT_TRUE(r);
    EXPECT_EQ(r->first, row.fields);
    EXPECT_EQ(r->second, "");
  }
  EXPECT_EQ(support::read<std::vector<UnpackedUUID>>("[" + zeroRecord + " , " + zeroRecord + "]"),
            (std::vector<UnpackedUUID>{{}, {}}));
}

TEST(RecordForm, ReaderPrecedenceParenthesesWhiteSpaceAndRest) {
  std::string spaced;
  // Each single space becomes a space, a newline, a tab and a space, so the reader must take any
  // run of white space where show writes one blank.
  for (char ch : zeroRecord) spaced += (ch == ' ' ? std::string(" \n\t ") : std::string(1, ch));
  struct Case {
    std::string text;
    int prec;
    std::optional<std::string> rest;
  };
  // A bare record is read up to precedence 11, one higher than show leaves it bare. From 12 it
  // needs parentheses, and inside them the outer precedence no longer counts, so even 100
  // succeeds. The rest keeps its leading white space.
  const Case cases[] = {
      {zeroRecord, 11, ""},
      {zeroRecord, 12, std::nullopt},
      {"(" + zeroRecord + ")", 12, ""},
      {" ( (" + zeroRecord + ") ) tail", 100, " tail"},
      {spaced + "  more", 0, "  more"},
      {"(" + zeroRecord, 0, std::nullopt},
  };
  for (const Case& k : cases) {
    const auto r = support::readsPrec<UnpackedUUID>(k.prec, k.text);
    ASSERT_EQ(r.has_value(), k.rest.has_value()) << k.prec << " " << k.text;
    if (r) {
      EXPECT_EQ(r->first, UnpackedUUID{});
      EXPECT_EQ(r->second, *k.rest);
    }
  }
}

TEST(RecordForm, ReaderRefusesOtherShapesAndOutOfRangeValues) {
  // Replaces the first occurrence of from, which must be present: otherwise find gives npos and
  // replace throws. The lambda returns a copy of s, not the reference that replace gives.
  const auto with = [](std::string_view from, std::string_view to) {
    std::string s = zeroRecord;
    return s.replace(s.find(from), from.size(), to);
  };
  // Each text differs from a valid record by one change: a wrong name, fields swapped, missing or
  // repeated, a stray comma, or a value that does not fit. 4294967296, 65536 and 256 are the first
  // values too large for 32, 16 and 8 bits, and must be refused rather than wrapped to 0.
  const std::string bad[] = {
      with("UnpackedUUID", "UUID"),
      with("time_mid = 0, time_hi_and_version = 0", "time_hi_and_version = 0, time_mid = 0"),
      with(", node_2 = 0", ""),
      with("node_5 = 0}", "node_5 = 0,}"),
      with("node_5 = 0", "node_5 = 0, node_5 = 0"),
      with("time_low = 0", "time_low = 4294967296"),
      with("time_mid = 0", "time_mid = 65536"),
      with("time_hi_and_version = 0", "time_hi_and_version = 70000"),
      with("node_0 = 0", "node_0 = 256"),
      with("clock_seq_low = 0", "clock_seq_low = -1"),
      with("node_3 = 0", "node_3 = 1.5"),
      with("node_4 = 0", "node_4 = x"),
      with("}", ""),
  };
  for (const std::string& text : bad)
    EXPECT_EQ(support::readsPrec<UnpackedUUID>(0, text), std::nullopt) << text;
  // Values at the top of each width are accepted.
  EXPECT_EQ(support::read<UnpackedUUID>(support::show(unpack(UUID(~0ull, ~0ull)))),
            unpack(UUID(~0ull, ~0ull)));
}

}  // namespace
