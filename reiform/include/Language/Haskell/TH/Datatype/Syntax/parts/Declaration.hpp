// Language/Haskell/TH/Datatype/Syntax/parts/Declaration.hpp: constructors,
// declarations, the compiler's descriptions of names, and fixities; part of
// Language/Haskell/TH/Datatype/Syntax.hpp.
//
// Declarations model the forms the normaliser reads or builds: data and newtype
// declarations, data and newtype instances, data families, type synonyms, type
// synonym instances and line pragmas. Every other declaration (a class, a type
// family, a function, ...) is OtherD with a short description of what it is.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <variant>
#include <vector>

#include "Language/Haskell/TH/Datatype/Syntax/parts/Type.hpp"

namespace Language::Haskell::TH::Datatype::Syntax {

#define REIFORM_FORM_EQ(F) friend bool operator==(const F&, const F&) = default

// ---------------------------------------------------------------------------
// Field annotations
// ---------------------------------------------------------------------------

enum class SourceUnpackedness { NoSourceUnpackedness, SourceNoUnpack, SourceUnpack };
using enum SourceUnpackedness;
enum class SourceStrictness { NoSourceStrictness, SourceLazy, SourceStrict };
using enum SourceStrictness;

// The annotations written on one field: {-# UNPACK #-} / {-# NOUNPACK #-}, ! / ~.
struct Bang {
  SourceUnpackedness unpackedness;
  SourceStrictness strictness;
  REIFORM_FORM_EQ(Bang);
};
using BangType = std::pair<Bang, Type>;
using VarBangType = std::tuple<Name, Bang, Type>;

// ---------------------------------------------------------------------------
// Constructors
// ---------------------------------------------------------------------------

struct ConTag;
using Con = Tree<ConTag>;

struct NormalC {
  Name name;
  std::vector<BangType> fields;
  REIFORM_FORM_EQ(NormalC);
};
struct RecC {
  Name name;
  std::vector<VarBangType> fields;  // selector, annotations, type
  REIFORM_FORM_EQ(RecC);
};
struct InfixC {
  BangType left;
  Name name;
  BangType right;
  REIFORM_FORM_EQ(InfixC);
};
// forall binders. context => con
struct ForallC {
  std::vector<TyVarBndrSpec> binders;
  Cxt context;
  Con con;
  REIFORM_FORM_EQ(ForallC);
};
// names :: fields -> result, in generalised syntax; one declaration may name several.
struct GadtC {
  std::vector<Name> names;
  std::vector<BangType> fields;
  Type result;
  REIFORM_FORM_EQ(GadtC);
};
struct RecGadtC {
  std::vector<Name> names;
  std::vector<VarBangType> fields;
  Type result;
  REIFORM_FORM_EQ(RecGadtC);
};

template <>
struct TreeForms<ConTag> {
  using type = std::variant<NormalC, RecC, InfixC, ForallC, GadtC, RecGadtC>;
};

// ---------------------------------------------------------------------------
// Declarations
// ---------------------------------------------------------------------------

enum class DerivStrategy { StockStrategy, AnyclassStrategy, NewtypeStrategy };
using enum DerivStrategy;

// deriving [strategy] (classes)
struct DerivClause {
  std::optional<DerivStrategy> strategy;
  Cxt classes;
  REIFORM_FORM_EQ(DerivClause);
};

struct DataD {
  Cxt context;
  Name name;
  std::vector<TyVarBndrUnit> binders;
  std::optional<Kind> kind;
  std::vector<Con> cons;
  std::vector<DerivClause> deriving;
  REIFORM_FORM_EQ(DataD);
};
struct NewtypeD {
  Cxt context;
  Name name;
  std::vector<TyVarBndrUnit> binders;
  std::optional<Kind> kind;
  Con con;
  std::vector<DerivClause> deriving;
  REIFORM_FORM_EQ(NewtypeD);
};
// data instance [forall binders.] context => head :: kind = cons
struct DataInstD {
  Cxt context;
  std::optional<std::vector<TyVarBndrUnit>> binders;
  Type head;
  std::optional<Kind> kind;
  std::vector<Con> cons;
  std::vector<DerivClause> deriving;
  REIFORM_FORM_EQ(DataInstD);
};
struct NewtypeInstD {
  Cxt context;
  std::optional<std::vector<TyVarBndrUnit>> binders;
  Type head;
  std::optional<Kind> kind;
  Con con;
  std::vector<DerivClause> deriving;
  REIFORM_FORM_EQ(NewtypeInstD);
};
struct DataFamilyD {
  Name name;
  std::vector<TyVarBndrUnit> binders;
  std::optional<Kind> kind;
  REIFORM_FORM_EQ(DataFamilyD);
};
// type name binders = rhs
struct TySynD {
  Name name;
  std::vector<TyVarBndrUnit> binders;
  Type rhs;
  REIFORM_FORM_EQ(TySynD);
};
// One equation of a type family instance: [forall binders.] lhs = rhs
struct TySynEqn {
  std::optional<std::vector<TyVarBndrUnit>> binders;
  Type lhs;
  Type rhs;
  REIFORM_FORM_EQ(TySynEqn);
};
struct TySynInstD {
  TySynEqn equation;
  REIFORM_FORM_EQ(TySynInstD);
};
// {-# LINE line "file" #-}
struct LineP {
  std::int64_t line;
  std::string file;
  REIFORM_FORM_EQ(LineP);
};
struct PragmaD {
  LineP pragma;
  REIFORM_FORM_EQ(PragmaD);
};
// Any declaration the model does not take apart ("class C a", "type family F a").
struct OtherD {
  std::string description;
  REIFORM_FORM_EQ(OtherD);
};

using Dec = std::variant<DataD, NewtypeD, DataInstD, NewtypeInstD, DataFamilyD, TySynD, TySynInstD,
                         PragmaD, OtherD>;

// ---------------------------------------------------------------------------
// What a compiler answers about a name
// ---------------------------------------------------------------------------

// A class: its declaration and its instances.
struct ClassI {
  Dec declaration;
  std::vector<Dec> instances;
  REIFORM_FORM_EQ(ClassI);
};
// A class method: name, type, class.
struct ClassOpI {
  Name name;
  Type type;
  Name parent;
  REIFORM_FORM_EQ(ClassOpI);
};
// A type constructor declared by a declaration (data, newtype, synonym).
struct TyConI {
  Dec declaration;
  REIFORM_FORM_EQ(TyConI);
};
// A family: its declaration and its instances, in the compiler's order.
struct FamilyI {
  Dec declaration;
  std::vector<Dec> instances;
  REIFORM_FORM_EQ(FamilyI);
};
// A built-in type constructor: name, arity, whether unlifted.
struct PrimTyConI {
  Name name;
  int arity;
  bool unlifted;
  REIFORM_FORM_EQ(PrimTyConI);
};
// A data constructor: name, type, the type constructor it belongs to.
struct DataConI {
  Name name;
  Type type;
  Name parent;
  REIFORM_FORM_EQ(DataConI);
};
struct PatSynI {
  Name name;
  Type type;
  REIFORM_FORM_EQ(PatSynI);
};
// A variable (a function, a record selector): name, type, its declaration if known.
struct VarI {
  Name name;
  Type type;
  std::optional<Dec> declaration;
  REIFORM_FORM_EQ(VarI);
};
struct TyVarI {
  Name name;
  Type type;
  REIFORM_FORM_EQ(TyVarI);
};

using Info =
    std::variant<ClassI, ClassOpI, TyConI, FamilyI, PrimTyConI, DataConI, PatSynI, VarI, TyVarI>;

// ---------------------------------------------------------------------------
// Fixities
// ---------------------------------------------------------------------------

enum class FixityDirection { InfixL, InfixR, InfixN };
using enum FixityDirection;

struct Fixity {
  int precedence;
  FixityDirection direction;
  REIFORM_FORM_EQ(Fixity);
};

// The fixity of an operator without a declaration: infixl 9.
inline constexpr Fixity defaultFixity{9, InfixL};

}  // namespace Language::Haskell::TH::Datatype::Syntax

#undef REIFORM_FORM_EQ
