// Data/Jsonglow.hpp: indented JSON output of the JSON value model, and the model
// itself (values, conversion from C++ values, parsing JSON text). Page: docs/jsonglow.md.
//
//   using namespace Data::Jsonglow;
//   std::string text = encodePretty(std::map<std::string, int>{{"b", 1}, {"a", 2}});
//   // "{\n    \"a\": 2,\n    \"b\": 1\n}"
//
// Entry points: encodePretty (UTF-8 bytes) and encodePrettyToTextBuilder (a text
// builder), each with defConfig() or, in the `With` form, a Config of the caller's.
// The writer puts one item per line, indented by nesting level; an empty object or
// array is "{}" or "[]"; object members are in ascending key order, then stably
// sorted by confCompare; strings, booleans, null and (in the Generic format) numbers
// use the model's own scalar texts (parts/Value.hpp). See parts/Config.hpp for the
// configuration and the print state.
//
// Families: the value model, ToJSON and the scalar texts (parts/Value.hpp); parsing
// (parts/Parse.hpp); configuration (parts/Config.hpp); the writer (below).
//
// Naming: names keep their given spelling. A trailing prime that marks a variant
// taking a Config becomes the suffix `With` (encodePrettyWith,
// encodePrettyToTextBuilderWith); a keyword would gain a trailing underscore.
//
// The writer keeps its own stack: nesting depth costs heap, never call stack. It
// raises no error of its own; errors of a Custom number format or of the key
// comparison reach the caller, and then nothing is appended.
#pragma once

#include <string>

#include "Data/Jsonglow/parts/Config.hpp"
#include "Data/Jsonglow/parts/Parse.hpp"
#include "Data/Jsonglow/parts/Value.hpp"

namespace Data::Jsonglow {

// ---------------------------------------------------------------------------------------
// Text builder
//
// A text builder is an appender onto a std::string of UTF-8. This one holds the value
// and the configuration, and writes the pretty text each time it is run; any number
// of threads may run it at once. (Output is written straight into the caller's
// string: there is no chunking into fixed-size buffers to observe.)
// ---------------------------------------------------------------------------------------

class TextBuilder {
 public:
  TextBuilder(Config config, Value value) : config_(std::move(config)), value_(std::move(value)) {}

  // Appends the text; when writing throws, `out` is left as it was.
  void appendTo(std::string& out) const;
  [[nodiscard]] std::string toString() const;

 private:
  Config config_;
  Value value_;
};

// ---------------------------------------------------------------------------------------
// Writing
//
// encodePrettyToTextBuilderWith(c, x): x converted with toJSON, written from the print
// state initialPState(c), then "\n" when c.confTrailingNewline. encodePrettyWith(c, x)
// is that text's UTF-8 bytes. The forms without `With` use defConfig().
// ---------------------------------------------------------------------------------------

[[nodiscard]] TextBuilder encodePrettyToTextBuilderWith(const Config& c, const Value& v);
[[nodiscard]] std::string encodePrettyWith(const Config& c, const Value& v);
[[nodiscard]] TextBuilder encodePrettyToTextBuilder(const Value& v);
[[nodiscard]] std::string encodePretty(const Value& v);

template <class T>
  requires HasToJSON<T>
[[nodiscard]] TextBuilder encodePrettyToTextBuilderWith(const Config& c, const T& x) {
  return encodePrettyToTextBuilderWith(c, toJSON(x));
}
template <class T>
  requires HasToJSON<T>
[[nodiscard]] std::string encodePrettyWith(const Config& c, const T& x) {
  return encodePrettyWith(c, toJSON(x));
}
template <class T>
  requires HasToJSON<T>
[[nodiscard]] TextBuilder encodePrettyToTextBuilder(const T& x) {
  return encodePrettyToTextBuilder(toJSON(x));
}
template <class T>
  requires HasToJSON<T>
[[nodiscard]] std::string encodePretty(const T& x) { return encodePretty(toJSON(x)); }

}  // namespace Data::Jsonglow
