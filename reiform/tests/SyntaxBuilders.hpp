// reiform/tests/SyntaxBuilders.hpp: short builders for the declarations the
// normalisation tests write: types and names from their text form, binders, lazy
// fields and plain constructors.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "TypeParser.hpp"

namespace reiform_test {

inline Type ty(std::string_view text) { return parseType(text).value(); }
// A name written as in the text form: "a" plain, "a_1" fresh, "M.a" qualified.
inline Name nm(std::string_view text) { return ty("VarT " + std::string(text)).as<VarT>()->name; }

inline constexpr Bang lazyBang{NoSourceUnpackedness, NoSourceStrictness};

inline TyVarBndrUnit plainV(const char* n) { return PlainTV<Unit>{nm(n), unit}; }
inline TyVarBndrUnit kindedV(const char* n, const char* k) {
  return KindedTV<Unit>{nm(n), unit, ty(k)};
}

// Fields without annotations, of the types written.
inline std::vector<BangType> lazyFields(const std::vector<const char*>& types) {
  std::vector<BangType> out;
  for (const char* t : types) out.emplace_back(lazyBang, ty(t));
  return out;
}
inline Con normalC(const char* name, const std::vector<const char*>& types) {
  return NormalC{nm(name), lazyFields(types)};
}

}  // namespace reiform_test
