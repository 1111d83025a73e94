// Benchmarks of docwell: laying out and rendering a document of words (grouped vsep
// lines of hsep'd words, enclosed in a bracketed, comma-separated list) at width 80,
// beside building the same text with std::string appends and beside the doc printer
// of prettier (under node) printing the same document; renderString of a large
// laid-out stream; a reflowed paragraph beside a greedy fill written by hand; and
// fusing a chain of characters beside appending them to a string; renderIO of a
// 1e7-line document built as it is laid out, with the growth of peak memory. The layout runs at
// 1e4, 1e5 and 1e6 words, with the fitted cost per word, to show that it grows
// linearly.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <ostream>
#include <sstream>
#include <streambuf>
#include <string>
#include <vector>

#include "Docwell/Render/String.hpp"
#include "Docwell/Render/Text.hpp"
#include "Docwell/Util.hpp"
#include "Ratios.hpp"

namespace {

using namespace Docwell::Internal;
using Docwell::Render::String::renderString;

constexpr int wordsPerChunk = 8;

std::string word(std::int64_t i) {
  std::string w = "w";
  w += std::to_string(i);
  return w;
}

// [w0 w1 w2 w3 w4 w5 w6 w7
// , w8 ...]: each chunk is group(vsep [hsep 4 words, hsep 4 words]); it fits on a
// line, the whole list does not.
Doc<Void> document(std::int64_t words) {
  std::vector<Doc<Void>> chunks;
  for (std::int64_t c = 0; c < words / wordsPerChunk; ++c) {
    std::vector<Doc<Void>> halves;
    for (int h = 0; h < 2; ++h) {
      std::vector<Doc<Void>> ws;
      for (int w = 0; w < wordsPerChunk / 2; ++w)
        ws.push_back(unsafeTextWithoutNewlines(word(c * wordsPerChunk + h * 4 + w)));
      halves.push_back(hsep(std::move(ws)));
    }
    chunks.push_back(group(vsep<Void>(std::move(halves))));
  }
  return encloseSep<Void>(Char(U'['), Char(U']'), unsafeTextWithoutNewlines(", "),
                          std::move(chunks));
}

std::string appended(std::int64_t words) {
  std::string out;
  for (std::int64_t c = 0; c < words / wordsPerChunk; ++c) {
    out.append(c == 0 ? "[" : "\n, ");
    for (int w = 0; w < wordsPerChunk; ++w) {
      if (w) out.push_back(' ');
      out.append(word(c * wordsPerChunk + w));
    }
  }
  out.push_back(']');
  return out;
}

void BM_LayoutOurs(benchmark::State& state) {
  const Doc<Void> d = document(state.range(0));
  const std::size_t bytes = appended(state.range(0)).size();
  if (renderString(layoutPretty(defaultLayoutOptions(), d)) != appended(state.range(0))) {
    state.SkipWithError("the layout differs from the expected text");
    return;
  }
  for (auto _ : state)
    benchmark::DoNotOptimize(renderString(layoutPretty(defaultLayoutOptions(), d)));
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bytes));
  state.SetComplexityN(state.range(0));
}

void BM_LayoutAppends(benchmark::State& state) {
  const std::size_t bytes = appended(state.range(0)).size();
  for (auto _ : state) benchmark::DoNotOptimize(appended(state.range(0)));
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bytes));
  state.SetComplexityN(state.range(0));
}

BENCHMARK(BM_LayoutOurs)
    ->Name("LayoutRender/docwell/words")
    ->Arg(10000)
    ->Arg(100000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);
BENCHMARK(BM_LayoutAppends)
    ->Name("LayoutRender/string_append/words")
    ->Arg(10000)
    ->Arg(100000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

// The same document laid out and printed by the doc printer of the npm package
// prettier (its builders group, join, line and softline; printDocToString at width
// 80) under node: bench/docwell_prettier.mjs, with prettier installed into the build
// folder by make bench. The script builds its document once, prints it, and then
// reports the time of each of the benchmark's iterations; its text must equal
// docwell's byte for byte, or the row is not reported. Without node or prettier the
// row is skipped with a message.
std::string fileText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

void BM_LayoutPrettier(benchmark::State& state) {
  const std::string folder = DOCWELL_PRETTIER_DIR;
  if (!std::ifstream(folder + "/node_modules/prettier/doc.mjs")) {
    state.SkipWithError(("skipped: prettier is not installed in " + folder +
                         " (make bench installs it where node and npm are)")
                            .c_str());
    return;
  }
  if (std::system("node --version > /dev/null 2>&1") != 0) {
    state.SkipWithError("skipped: node is not installed");
    return;
  }
  char textPath[] = "/tmp/docwell_prettier_XXXXXX";
  const int fd = mkstemp(textPath);
  if (fd < 0) {
    state.SkipWithError("skipped: no temporary file for prettier's text");
    return;
  }
  close(fd);
  const std::string command = "node '" DOCWELL_PRETTIER_SCRIPT "' '" + folder + "' " +
                              std::to_string(state.range(0)) + " " +
                              std::to_string(state.max_iterations) + " " + textPath;
  std::vector<double> milliseconds;
  if (FILE* out = popen(command.c_str(), "r")) {
    double ms;
    while (std::fscanf(out, "%lf", &ms) == 1) milliseconds.push_back(ms);
    pclose(out);
  }
  const std::string printed = fileText(textPath);
  std::remove(textPath);
  if (milliseconds.size() != static_cast<std::size_t>(state.max_iterations)) {
    state.SkipWithError("prettier's script did not report its times");
    return;
  }
  if (printed != renderString(layoutPretty(defaultLayoutOptions(), document(state.range(0))))) {
    state.SkipWithError("prettier's text differs from docwell's");
    return;
  }
  std::size_t k = 0;
  for (auto _ : state) state.SetIterationTime(milliseconds[k++] / 1e3);
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(printed.size()));
}

BENCHMARK(BM_LayoutPrettier)
    ->Name("LayoutRender/prettier/words")
    ->Arg(100000)
    ->Arg(1000000)
    ->Iterations(5)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

constexpr int wordsPerLine = 8;

// Line l, word w of the text: the words alternate between a text and a character.
SimpleDocStream<Void> stream(std::int64_t lines) {
  SimpleDocStream<Void> s = SEmpty();
  for (std::int64_t l = lines; l-- > 0;) {
    for (int w = wordsPerLine; w-- > 0;)
      s = w % 2 ? SChar(U'x', s) : SText(5, "words", SChar(U' ', s));
    s = SLine(4, s);
  }
  return s;
}

std::string appendedLines(std::int64_t lines) {
  std::string out;
  for (std::int64_t l = 0; l < lines; ++l) {
    out.append("\n    ");
    for (int w = 0; w < wordsPerLine; ++w) {
      if (w % 2)
        out.push_back('x');
      else
        out.append("words").push_back(' ');
    }
  }
  return out;
}

void BM_RenderOurs(benchmark::State& state) {
  const auto s = stream(state.range(0));
  for (auto _ : state) benchmark::DoNotOptimize(renderString(s));
  state.SetBytesProcessed(state.iterations() *
                          static_cast<std::int64_t>(appendedLines(state.range(0)).size()));
}

void BM_RenderAppends(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(appendedLines(state.range(0)));
  state.SetBytesProcessed(state.iterations() *
                          static_cast<std::int64_t>(appendedLines(state.range(0)).size()));
}

BENCHMARK(BM_RenderOurs)->Name("RenderString/docwell/lines")->Arg(100)->Arg(10000);
BENCHMARK(BM_RenderAppends)->Name("RenderString/string_append/lines")->Arg(100)->Arg(10000);

// A paragraph of n words of 1 to 9 letters, single-spaced.
std::string paragraph(std::int64_t words) {
  std::string out;
  for (std::int64_t i = 0; i < words; ++i) {
    if (i) out.push_back(' ');
    out.append(static_cast<std::size_t>(1 + (i * 7) % 9), static_cast<char>('a' + i % 26));
  }
  return out;
}

// The greedy fill of single-spaced text at width w, as reflow lays it out.
std::string filled(const std::string& text, std::size_t w) {
  std::string out;
  std::size_t column = 0;
  for (std::size_t i = 0; i < text.size();) {
    std::size_t end = text.find(' ', i);
    if (end == std::string::npos) end = text.size();
    const std::size_t n = end - i;
    if (column > 0 && column + 1 + n <= w) {
      out.push_back(' ');
      ++column;
    } else if (column > 0) {
      out.push_back('\n');
      column = 0;
    }
    out.append(text, i, n);
    column += n;
    i = end + 1;
  }
  return out;
}

void BM_ReflowOurs(benchmark::State& state) {
  const std::string text = paragraph(state.range(0));
  const std::string want = filled(text, 80);
  if (renderString(layoutPretty(defaultLayoutOptions(), Docwell::Util::reflow(text))) != want) {
    state.SkipWithError("the paragraph differs from the greedy fill");
    return;
  }
  for (auto _ : state)
    benchmark::DoNotOptimize(
        renderString(layoutPretty(defaultLayoutOptions(), Docwell::Util::reflow(text))));
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}

void BM_ReflowByHand(benchmark::State& state) {
  const std::string text = paragraph(state.range(0));
  for (auto _ : state) benchmark::DoNotOptimize(filled(text, 80));
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}

BENCHMARK(BM_ReflowOurs)->Name("Reflow/docwell/words")->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReflowByHand)
    ->Name("Reflow/greedy_fill/words")
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond);

// A chain Cat(c, Cat(c, ... Empty)) of n characters.
Doc<Void> chain(std::int64_t n) {
  Doc<Void> d = Empty();
  for (std::int64_t i = 0; i < n; ++i) d = Cat(Char(U'a' + static_cast<char32_t>(i % 26)), d);
  return d;
}

void BM_FuseOurs(benchmark::State& state) {
  const Doc<Void> d = chain(state.range(0));
  for (auto _ : state) benchmark::DoNotOptimize(fuse(FusionDepth::Shallow, d).textLength());
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_FuseAppends(benchmark::State& state) {
  for (auto _ : state) {
    std::string out;
    for (std::int64_t i = 0; i < state.range(0); ++i)
      out.push_back(static_cast<char>('a' + i % 26));
    benchmark::DoNotOptimize(out);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

BENCHMARK(BM_FuseOurs)->Name("FuseChars/docwell/chars")->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FuseAppends)
    ->Name("FuseChars/string_append/chars")
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond);

// renderIO of a document of n lines, each built only when the layout reaches it,
// written to a stream that discards its input; beside writing the same lines to such
// a stream directly. The counter peak_rss_growth_MiB is how far the process's peak
// resident size rose during the run: flat output keeps it near zero however many
// lines there are.
struct Discard : std::streambuf {
  int_type overflow(int_type c) override { return traits_type::not_eof(c); }
  std::streamsize xsputn(const char*, std::streamsize n) override { return n; }
};

long peakRssKiB() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return u.ru_maxrss;
}

Doc<Void> linesFrom(std::int64_t i, std::int64_t n) {
  return Doc<Void>::defer([i, n]() -> Doc<Void> {
    Doc<Void> here = unsafeTextWithoutNewlines(word(i));
    if (i + 1 == n) return here;
    return Cat(here, Cat(hardline(), linesFrom(i + 1, n)));
  });
}

void BM_RenderIOOurs(benchmark::State& state) {
  Discard sink;
  std::ostream out(&sink);
  const long before = peakRssKiB();
  for (auto _ : state) {
    auto stream = layoutPretty(defaultLayoutOptions(), linesFrom(0, state.range(0)));
    Docwell::Render::Text::renderIO(out, std::move(stream));
  }
  state.counters["peak_rss_growth_MiB"] = static_cast<double>(peakRssKiB() - before) / 1024.0;
}
BENCHMARK(BM_RenderIOOurs)
    ->Name("RenderIO/docwell/lines")
    ->Arg(10000000)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

void BM_RenderIOWrites(benchmark::State& state) {
  Discard sink;
  std::ostream out(&sink);
  const long before = peakRssKiB();
  for (auto _ : state) {
    for (std::int64_t i = 0; i < state.range(0); ++i) {
      if (i) out << '\n';
      out << word(i);
    }
  }
  state.counters["peak_rss_growth_MiB"] = static_cast<double>(peakRssKiB() - before) / 1024.0;
}
BENCHMARK(BM_RenderIOWrites)
    ->Name("RenderIO/ostream_writes/lines")
    ->Arg(10000000)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// The ratio reporter, given every row under its plain name: without the fixed
// iteration count and manual-time marks that the prettier row's name would carry, so
// that its ratios to docwell's row are printed too.
class Reporter : public suite_bench::RatioReporter {
 public:
  using RatioReporter::RatioReporter;
  void ReportRuns(const std::vector<Run>& runs) override {
    std::vector<Run> named = runs;
    for (Run& run : named) {
      run.run_name.iterations.clear();
      run.run_name.time_type.clear();
    }
    RatioReporter::ReportRuns(named);
  }
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  Reporter reporter("docwell");
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
