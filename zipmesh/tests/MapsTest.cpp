// The ordered-map and integer-map instances: key objects and order, a failing key
// ordering, what the splits read, and a differential against coreutils join on
// generated sorted key files.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "Data/Zipmesh/Internal.hpp"
#include "Fixture.hpp"

namespace {

using namespace Data::Zipmesh::Internal;
using fixture::showMap;
using support::Lazy;
using T = These<int, int>;

// A key ordered by id alone: the tag shows which map's key object was kept.
struct Tagged {
  // The only field ById reads, so {3, "first"} and {3, "second"} count as the same key although
  // their tags differ.
  int id;
  std::string tag;
};
struct ById {
  bool operator()(const Tagged& x, const Tagged& y) const { return x.id < y.id; }
};

// Both maps are written out of order and share only id 3, so the union has to come out as ids 1,
// 2, 3 and the intersection as id 3 alone.
TEST(OrderedMapAlign, KeepsTheFirstMapsKeyObjectAndTheKeyOrder) {
  const std::map<Tagged, int, ById> m1{{{3, "first"}, 30}, {{1, "first"}, 10}};
  const std::map<Tagged, int, ById> m2{{{3, "second"}, 300}, {{2, "second"}, 200}};
  std::string seen;
  // One string collects tag and value in iteration order, so the single comparison below checks
  // order, kept key object and contents together.
  for (const auto& [k, t] : align(m1, m2)) seen += k.tag + ":" + support::show(t) + " ";
  EXPECT_EQ(seen, "first:This 10 second:That 200 first:These 30 300 ");
  seen.clear();
  for (const auto& [k, v] : zip(m1, m2)) seen += k.tag + " ";
  EXPECT_EQ(seen, "first ");
  // The integer map keeps ascending signed order.
  const IntMap<int> i1{{{3, 1}, {-5, 2}}}, i2{{{-1, 3}, {3, 4}}};
  // Keys -5 and -1 come before 3; an order over the unsigned bit patterns would put them after it.
  EXPECT_EQ(showMap(align(i1, i2)), "{-5: This 2, -1: That 3, 3: These 1 4}");
}

// An ordering that raises once armed, whenever it compares the key 13.
struct ArmedLess {
  // Shared because std::map stores a copy of its comparator: arming through the test's pointer has
  // to reach the copies inside both maps.
  std::shared_ptr<bool> armed;
  bool operator()(int x, int y) const {
    if (*armed && (x == 13 || y == 13)) throw std::runtime_error("comparison failed");
    return x < y;
  }
};

TEST(OrderedMapAlign, AFailingComparisonFailsTheWholeCall) {
  // The flag stays false while the maps are built, since inserting 13 beside 1 already compares
  // it.
  auto armed = std::make_shared<bool>(false);
  const std::map<int, int, ArmedLess> m1({{1, 1}, {13, 2}}, ArmedLess{armed});
  const std::map<int, int, ArmedLess> m2({{2, 1}, {20, 2}}, ArmedLess{armed});
  *armed = true;
  // Key 13 of the first map falls between 2 and 20 of the second, so placing it needs a comparison
  // that involves 13 and raises.
  EXPECT_THROW((void)align(m1, m2), std::runtime_error);
  EXPECT_THROW((void)zip(m1, m2), std::runtime_error);
}

TEST(OrderedMapEvaluation, SplitsReadOnlyTheirSideAndRunTheFunctionOncePerKey) {
  // Sits on the right of both key 1 and key 3, so any read of a right value fails the test at
  // once.
  const auto boom = Lazy<int>::defer([]() -> int { throw std::runtime_error("right read"); });
  const std::map<int, T> these{{1, T::These_(1, boom)}, {2, T::This(2)}, {3, T::That(boom)}};
  const auto [left, right] = unalign(these);
  // Key 3 is a That and leaves no entry on the left; keys 1 and 2 are shown without touching the
  // failing value.
  EXPECT_EQ(showMap(*left), "{1: 1, 2: 2}");
  EXPECT_THROW((void)showMap(*right), std::runtime_error);

  for (bool viaIntMap : {false, true}) {
    SCOPED_TRACE(viaIntMap ? "IntMap" : "std::map");
    int calls = 0;
    // Key 1 lands in both results as 1 and -1, key 2 only in the right one as -2.
    auto split = [&calls](int v) {
      ++calls;
      return v == 1 ? T::These_(v, -v) : T::That(-v);
    };
    auto halves = [&calls](int v) {
      ++calls;
      return std::pair(v, v * 10);
    };
    const std::map<std::int64_t, int> m{{1, 1}, {2, 2}};
    std::string text;
    if (viaIntMap) {
      const auto [l, r] = unalignWith(split, IntMap<int>{m});
      const auto [xs, ys] = unzipWith(halves, IntMap<int>{m});
      text = showMap(*l) + showMap(*r) + showMap(*xs) + showMap(*ys);
    } else {
      const auto [l, r] = unalignWith(split, m);
      const auto [xs, ys] = unzipWith(halves, m);
      text = showMap(*l) + showMap(*r) + showMap(*xs) + showMap(*ys);
    }
    EXPECT_EQ(text, "{1: 1}{1: -1, 2: -2}{1: 1, 2: 2}{1: 10, 2: 20}");
    // Two keys times two functions. Running the function separately for each side would give 8,
    // since both sides were shown above.
    EXPECT_EQ(calls, 4);
  }
}

// ---------------------------------------------------------------------------
// Differential against coreutils join
// ---------------------------------------------------------------------------

using Table = std::map<std::string, std::string>;

// The lines join prints for two key files, under the C locale.
std::vector<std::string> join(const std::string& options, const std::filesystem::path& f1,
                              const std::filesystem::path& f2) {
  // The C locale makes join compare bytes, the order std::string uses in Table; another locale may
  // rank case and punctuation differently and see the files as unsorted. The options stay unquoted
  // so the shell splits them into words.
  const std::string command =
      "LC_ALL=C join " + options + " '" + f1.string() + "' '" + f2.string() + "'";
  // With pclose as the deleter, the pipe is closed and the child waited for on every way out,
  // exceptions included.
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
  if (!pipe) throw std::runtime_error("cannot run join");
  std::vector<std::string> lines;
  std::string line;
  // Held as int so that EOF stays distinct from every byte value.
  for (int c; (c = std::fgetc(pipe.get())) != EOF;) {
    if (c == '\n') {
      lines.push_back(line);
      line.clear();
    } else {
      line.push_back(static_cast<char>(c));
    }
  }
  return lines;
}

// Map iteration supplies the sorted input join requires, and the space is join's default field
// separator. The stream closes on return, so the data is on file before join starts.
void write(const std::filesystem::path& file, const Table& t) {
  std::ofstream out(file);
  for (const auto& [k, v] : t) out << k << ' ' << v << '\n';
}

TEST(OrderedMapDifferential, AlignZipAndOneSidedKeysAgreeWithJoin) {
  const auto dir =
      std::filesystem::temp_directory_path() / ("zipmesh-join-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  // A fixed seed gives the same tables on each run.
  std::mt19937 random(38);
  // Mixes cases, digits and punctuation, where byte order and locale order tend to part. It has no
  // space, so a key stays one field.
  const std::string alphabet = "AZaz09_-.";
  for (int round = 0; round < 40; ++round) {
    Table t1, t2;
    for (Table* t : {&t1, &t2}) {
      // Between 0 and 29 insertions, so a table can be empty. A repeated key overwrites its
      // earlier value, which keeps keys unique; join would print every pairing of duplicates.
      const int size = static_cast<int>(random() % 30);
      for (int i = 0; i < size; ++i) {
        std::string key;
        // Keys of 1 to 3 characters are short enough for the two tables to share some.
        for (int n = 1 + static_cast<int>(random() % 3); n > 0; --n)
          key += alphabet[random() % alphabet.size()];
        (*t)[key] = (t == &t1 ? "x" : "y") + std::to_string(i);
      }
    }
    SCOPED_TRACE("round " + std::to_string(round));
    write(dir / "1", t1);
    write(dir / "2", t2);

    std::vector<std::string> aligned, zipped, leftOnly, rightOnly;
    for (const auto& [k, t] : align(t1, t2)) {
      // The "-" stands for an absent side, as -e - does for join; real values start with x or y,
      // so the two can't be confused.
      aligned.push_back(k + " " + (t.hasLeft() ? t.left() : "-") + " " +
                        (t.hasRight() ? t.right() : "-"));
      if (t.isThis()) leftOnly.push_back(k + " " + t.left());
      if (t.isThat()) rightOnly.push_back(k + " " + t.right());
    }
    for (const auto& [k, p] : zip(t1, t2)) zipped.push_back(k + " " + p.first + " " + p.second);
    // -a1 -a2 add the unpaired lines of each file, and -o prints key, first value, second value: a
    // key found only in the first file with x0 gives "key x0 -".
    EXPECT_EQ(aligned, join("-a1 -a2 -e - -o 0,1.2,2.2", dir / "1", dir / "2"));
    EXPECT_EQ(zipped, join("", dir / "1", dir / "2"));
    // -v1 prints only the lines of the first file that have no partner, which are the This
    // entries.
    EXPECT_EQ(leftOnly, join("-v1", dir / "1", dir / "2"));
    EXPECT_EQ(rightOnly, join("-v2", dir / "1", dir / "2"));
  }
  std::filesystem::remove_all(dir);
}

}  // namespace
