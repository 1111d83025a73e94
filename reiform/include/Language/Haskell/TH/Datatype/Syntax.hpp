// Language/Haskell/TH/Datatype/Syntax.hpp: a C++ model of the declaration syntax that
// the datatype normaliser reads and builds. Page: docs/reiform.md.
//
//   using namespace Language::Haskell::TH::Datatype::Syntax;
//   const Name a = Name::plain("a"), maybe = Name::global(TcClsName, "base", "GHC.Maybe", "Maybe");
//   const Type t = AppT{ConT{maybe}, VarT{a}};
//   support::show(t);   // "AppT (ConT GHC.Maybe.Maybe) (VarT a)"
//   pprint(t);          // "GHC.Maybe.Maybe a"
//
// Values: names (parts/Name.hpp), types with kinds and constraints, binders and type
// literals (parts/Type.hpp), field annotations, constructors, declarations, the
// compiler's descriptions of names and fixities (parts/Declaration.hpp). All are
// immutable; types and constructors share their nodes. Equality is structural
// everywhere, names by name equality.
//
// Two text forms:
//   - constructor syntax (support::show / support::showsPrec) for names, types,
//     binders, type literals and specificities: the value as it would be built,
//     "ForallT [PlainTV a SpecifiedSpec] [] (VarT a)", with names in their name text
//     and a constructor with arguments parenthesised at precedence 11 and above;
//   - pprint(type): the short source form, "forall a . a -> GHC.Maybe.Maybe a".
#pragma once

#include <string>

#include "Language/Haskell/TH/Datatype/Syntax/parts/Declaration.hpp"
#include "Language/Haskell/TH/Datatype/Syntax/parts/Name.hpp"
#include "Language/Haskell/TH/Datatype/Syntax/parts/Type.hpp"
#include "support/Show.hpp"

namespace Language::Haskell::TH::Datatype::Syntax {

// Constructor-syntax writers behind the support::Show specialisations below.
void showsPrecType(std::string& out, int prec, const Type& t);
void showsPrecTyLit(std::string& out, int prec, const TyLit& l);

// The source form of a type: "forall a . (GHC.Show.Show a) => [a] -> a",
// "F GHC.Types.Int a", "(a :: *)". Names in their name text.
[[nodiscard]] std::string pprint(const Type& t);

}  // namespace Language::Haskell::TH::Datatype::Syntax

namespace support {

template <>
struct Show<Language::Haskell::TH::Datatype::Syntax::Name> {
  static void showsPrec(std::string& out, int,
                        const Language::Haskell::TH::Datatype::Syntax::Name& n) {
    Language::Haskell::TH::Datatype::Syntax::appendName(out, n);
  }
};

template <>
struct Show<Language::Haskell::TH::Datatype::Syntax::Type> {
  static void showsPrec(std::string& out, int prec,
                        const Language::Haskell::TH::Datatype::Syntax::Type& t) {
    Language::Haskell::TH::Datatype::Syntax::showsPrecType(out, prec, t);
  }
};

template <>
struct Show<Language::Haskell::TH::Datatype::Syntax::TyLit> {
  static void showsPrec(std::string& out, int prec,
                        const Language::Haskell::TH::Datatype::Syntax::TyLit& l) {
    Language::Haskell::TH::Datatype::Syntax::showsPrecTyLit(out, prec, l);
  }
};

template <>
struct Show<Language::Haskell::TH::Datatype::Syntax::Specificity> {
  static void showsPrec(std::string& out, int,
                        Language::Haskell::TH::Datatype::Syntax::Specificity s) {
    out.append(s == Language::Haskell::TH::Datatype::Syntax::SpecifiedSpec ? "SpecifiedSpec"
                                                                           : "InferredSpec");
  }
};

// "PlainTV a ()", "KindedTV a SpecifiedSpec StarT".
template <Showable Flag>
struct Show<Language::Haskell::TH::Datatype::Syntax::TyVarBndr<Flag>> {
  static void showsPrec(std::string& out, int prec,
                        const Language::Haskell::TH::Datatype::Syntax::TyVarBndr<Flag>& b) {
    using namespace Language::Haskell::TH::Datatype::Syntax;
    showParen(out, prec > appPrec, [&](std::string& o) {
      if (const auto* p = std::get_if<PlainTV<Flag>>(&b)) {
        o.append("PlainTV ");
        appendName(o, p->name);
        o.push_back(' ');
        support::showsPrec(o, appArgPrec, p->flag);
      } else {
        const auto& k = std::get<KindedTV<Flag>>(b);
        o.append("KindedTV ");
        appendName(o, k.name);
        o.push_back(' ');
        support::showsPrec(o, appArgPrec, k.flag);
        o.push_back(' ');
        showsPrecType(o, appArgPrec, k.kind);
      }
    });
  }
};

}  // namespace support
