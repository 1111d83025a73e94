// docwell/tests/Shape.hpp: a structural printer for tests, so that a document's node
// shape reads as one line: Union (Char ' ') Line. Function nodes print as their kind
// and are never called; deferred parts are computed.
#pragma once

#include <string>
#include <type_traits>

#include "Docwell/Internal.hpp"
#include "support/Utf8.hpp"

namespace docwell_test {

using namespace Docwell::Internal;

inline std::string wrap(const std::string& s) {
  return s.find(' ') == std::string::npos ? s : "(" + s + ")";
}

template <class A>
std::string shape(const Doc<A>& d) {
  switch (d.kind()) {
    case DocKind::Fail: return "Fail";
    case DocKind::Empty: return "Empty";
    case DocKind::Line: return "Line";
    case DocKind::Char: {
      std::string c;
      support::appendUtf8(c, d.character());
      return "Char '" + c + "'";
    }
    case DocKind::Text: return "Text " + std::to_string(d.textLength()) + " \"" + d.text() + "\"";
    case DocKind::FlatAlt:
      return "FlatAlt " + wrap(shape(d.first())) + " " + wrap(shape(d.second()));
    case DocKind::Cat: return "Cat " + wrap(shape(d.first())) + " " + wrap(shape(d.second()));
    case DocKind::Union: return "Union " + wrap(shape(d.first())) + " " + wrap(shape(d.second()));
    case DocKind::Nest:
      return "Nest " + std::to_string(d.increment()) + " " + wrap(shape(d.inner()));
    case DocKind::Column: return "Column";
    case DocKind::WithPageWidth: return "WithPageWidth";
    case DocKind::Nesting: return "Nesting";
    case DocKind::Annotated:
      if constexpr (std::is_same_v<A, Void>)
        return "Annotated";
      else
        return "Annotated " + std::to_string(d.annotation()) + " " + wrap(shape(d.inner()));
  }
  return "?";
}

}  // namespace docwell_test
