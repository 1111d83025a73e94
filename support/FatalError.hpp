// support/FatalError.hpp: programming errors, with the chain of call sites that led
// to them.
//
// A FatalError is thrown for a misuse the caller could have avoided (a missing key
// given to a total lookup, an index out of range). what() is exactly the message;
// the call-site chain travels beside it. Sites are recorded with default arguments,
// so a function that wants its caller's position takes a `CallSite` parameter
// defaulted to `{}`:
//
//   const V& at(const Map& m, const K& k, CallStack callers = CallStack::here("at"));
//   ...
//   throw FatalError("key not found", callers.push("error", SrcLoc::here(pkg, mod)));
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "support/Ref.hpp"

namespace support {

// ---------------------------------------------------------------------------
// Source locations
// ---------------------------------------------------------------------------

// The position of a call, captured where the call is written: a parameter of this
// type defaulted to `{}` records the caller's file, line and function. Columns are
// known only to compilers that can report them (0 otherwise).
struct CallSite {
  const char* file;
  std::int64_t line;
  std::int64_t column;
  const char* function;

#if defined(__has_builtin) && __has_builtin(__builtin_COLUMN)
  constexpr CallSite(const char* file_ = __builtin_FILE(), std::int64_t line_ = __builtin_LINE(),
                     std::int64_t column_ = __builtin_COLUMN(),
                     const char* function_ = __builtin_FUNCTION()) noexcept
      : file(file_), line(line_), column(column_), function(function_) {}
#else
  constexpr CallSite(const char* file_ = __builtin_FILE(), std::int64_t line_ = __builtin_LINE(),
                     std::int64_t column_ = 0,
                     const char* function_ = __builtin_FUNCTION()) noexcept
      : file(file_), line(line_), column(column_), function(function_) {}
#endif
};

// The path of a source file relative to its library's include/ or src/ folder,
// written "./Data/HashMap/Internal.hpp": the form in which records name a library's
// files, independent of where the tree was built. Other paths are kept as they are.
inline std::string moduleRelativePath(std::string_view file) {
  for (std::string_view root : {std::string_view("/include/"), std::string_view("/src/")}) {
    if (auto at = file.rfind(root); at != std::string_view::npos)
      return "./" + std::string(file.substr(at + root.size()));
  }
  return std::string(file);
}

// A source-location record: which package and module raised, and where. The span
// of a call is known only by its start, so the end repeats it.
struct SrcLoc {
  std::string package;
  std::string module;
  std::string file;
  std::int64_t startLine = 0;
  std::int64_t startColumn = 0;
  std::int64_t endLine = 0;
  std::int64_t endColumn = 0;

  // The record of `site`, inside `module` of `package`.
  static SrcLoc at(std::string_view package, std::string_view module, CallSite site) {
    return SrcLoc{std::string(package),
                  std::string(module),
                  moduleRelativePath(site.file),
                  site.line,
                  site.column,
                  site.line,
                  site.column};
  }
  // The record of the line that calls here().
  static SrcLoc here(std::string_view package, std::string_view module, CallSite site = {}) {
    return at(package, module, site);
  }

  friend bool operator==(const SrcLoc&, const SrcLoc&) = default;
};

// ---------------------------------------------------------------------------
// Call-site chains
// ---------------------------------------------------------------------------

// An immutable chain of (called function, location) links, innermost first. A
// frozen chain is handed on as it is: pushing onto it gives it back unchanged.
class CallStack {
 public:
  struct Entry {
    std::string function;
    SrcLoc location;
    friend bool operator==(const Entry&, const Entry&) = default;
  };

  CallStack() = default;

  // A one-link chain for a call of `function` written at the caller's position.
  // Used as a default argument it records the call site of the function that
  // declares it.
  static CallStack here(std::string_view function, std::string_view package = "",
                        std::string_view module = "", CallSite site = {}) {
    return CallStack().push(function, SrcLoc::at(package, module, site));
  }

  CallStack push(std::string_view function, SrcLoc location) const {
    if (frozen_) return *this;
    CallStack out;
    out.head_ = makeRef<Link>(Entry{std::string(function), std::move(location)}, head_);
    return out;
  }
  CallStack freeze() const {
    CallStack out = *this;
    out.frozen_ = true;
    return out;
  }

  bool frozen() const noexcept { return frozen_; }
  bool empty() const noexcept { return !head_; }
  // The links, innermost (most recent) first.
  std::vector<Entry> entries() const {
    std::vector<Entry> out;
    for (const Link* l = head_.get(); l; l = l->rest.get()) out.push_back(l->entry);
    return out;
  }

 private:
  struct Link : RefCounted {
    Link(Entry e, Ref<const Link> r) : entry(std::move(e)), rest(std::move(r)) {}
    Entry entry;
    Ref<const Link> rest;
  };
  Ref<const Link> head_;
  bool frozen_ = false;
};

// ---------------------------------------------------------------------------
// The error
// ---------------------------------------------------------------------------

class FatalError : public std::logic_error {
 public:
  explicit FatalError(const std::string& message, CallStack callStack = {})
      : std::logic_error(message), callStack_(std::move(callStack)) {}

  const CallStack& callStack() const noexcept { return callStack_; }

 private:
  CallStack callStack_;
};

// Raises `message` with a one-link chain ("error", the raising line's record): the
// form every fixed-message error of a library takes.
[[noreturn]] inline void raiseAt(const std::string& message, std::string_view package,
                                 std::string_view module, CallSite site = {}) {
  throw FatalError(message, CallStack().push("error", SrcLoc::at(package, module, site)));
}

}  // namespace support
