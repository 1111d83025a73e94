// Language/Haskell/TH/Datatype.hpp: the uniform description of a datatype, newtype or
// data-family instance and of its constructors. Page: docs/reiform.md.
//
//   using namespace Language::Haskell::TH::Datatype;
//   ConstructorInfo c{k, {}, {}, {intType}, {isStrictAnnot}, RecordConstructor({field})};
//   support::show(c);  // "ConstructorInfo {constructorName = K, ..., constructorVariant =
//   RecordConstructor [field]}" DatatypeVariant v =
//   support::read<DatatypeVariant>("(Newtype)").value();
//
// The records are immutable values over the syntax model of
// Language/Haskell/TH/Datatype/Syntax.hpp (names, types, unit binders):
//   DatatypeInfo     context, name, variables, argument types, variant, constructors
//   ConstructorInfo  name, local variables, context, field types, strictness, variant
//   FieldStrictness  unpackedness and strictness of one field
// and the enumerations Strictness, Unpackedness, DatatypeVariant and
// ConstructorVariant (NormalConstructor, InfixConstructor, RecordConstructor(names)).
//
// Text forms (support::show) are the records as written in source with field names,
// "FieldStrictness {fieldUnpackedness = Unpack, fieldStrictness = Strict}"; a record
// or a RecordConstructor is parenthesised at precedence 11 and above, fields and
// list elements are written at 0, lists without spaces. Names, types and binders
// appear in their constructor syntax.
//
// Equality is field by field. FieldStrictness, Strictness, Unpackedness,
// ConstructorVariant and DatatypeVariant are also ordered: enumerations by
// declaration order, RecordConstructor lists of names lexicographically (a proper
// prefix is smaller; names by their fixed order), FieldStrictness by unpackedness
// first. DatatypeVariant alone can be read back from text (support::read,
// support::readsPrec for the value with the unread rest): any number of parentheses
// around exactly one of its five constructor names, case-sensitive.
//
// Because the type-variable binder module is named TyVarBndr, the binder type is
// written Syntax::TyVarBndr<Flag> or TyVarBndrUnit here, never TyVarBndr alone.
#pragma once

#include <compare>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Language/Haskell/TH/Datatype/Quasi.hpp"
#include "Language/Haskell/TH/Datatype/Syntax.hpp"
#include "support/Read.hpp"
#include "support/Show.hpp"

namespace Language::Haskell::TH::Datatype {

using Syntax::Cxt;
using Syntax::Name;
using Syntax::Type;
using Syntax::TyVarBndrUnit;

// ---------------------------------------------------------------------------
// Enumerations
// ---------------------------------------------------------------------------

enum class Strictness { UnspecifiedStrictness, Lazy, Strict };
using enum Strictness;

enum class Unpackedness { UnspecifiedUnpackedness, NoUnpack, Unpack };
using enum Unpackedness;

// TypeData takes part in text, reading, equality and order; no normalisation
// produces it.
enum class DatatypeVariant { Datatype, Newtype, DataInstance, NewtypeInstance, TypeData };
using enum DatatypeVariant;

// ---------------------------------------------------------------------------
// Constructor variants
// ---------------------------------------------------------------------------

inline constexpr struct NormalConstructorTag {
} NormalConstructor{};
inline constexpr struct InfixConstructorTag {
} InfixConstructor{};

// A plain, infix or record constructor; a record carries its selector names in
// field order.
class ConstructorVariant {
 public:
  enum class Form { Normal, Infix, Record };

  ConstructorVariant(NormalConstructorTag) noexcept : form_(Form::Normal) {}
  ConstructorVariant(InfixConstructorTag) noexcept : form_(Form::Infix) {}

  Form form() const noexcept { return form_; }
  bool isRecord() const noexcept { return form_ == Form::Record; }
  // The selector names; empty unless a record.
  const std::vector<Name>& recordNames() const noexcept { return names_; }

  friend bool operator==(const ConstructorVariant&, const ConstructorVariant&) = default;
  friend std::strong_ordering operator<=>(const ConstructorVariant&,
                                          const ConstructorVariant&) = default;

 private:
  friend ConstructorVariant RecordConstructor(std::vector<Name> names);
  explicit ConstructorVariant(std::vector<Name> names) noexcept
      : form_(Form::Record), names_(std::move(names)) {}

  Form form_;
  std::vector<Name> names_;
};

[[nodiscard]] inline ConstructorVariant RecordConstructor(std::vector<Name> names) {
  return ConstructorVariant(std::move(names));
}

// ---------------------------------------------------------------------------
// Records
// ---------------------------------------------------------------------------

struct FieldStrictness {
  Unpackedness fieldUnpackedness;
  Strictness fieldStrictness;
  friend bool operator==(const FieldStrictness&, const FieldStrictness&) = default;
  friend std::strong_ordering operator<=>(const FieldStrictness&, const FieldStrictness&) = default;
};

inline constexpr FieldStrictness isStrictAnnot{UnspecifiedUnpackedness, Strict};
inline constexpr FieldStrictness notStrictAnnot{UnspecifiedUnpackedness, UnspecifiedStrictness};
inline constexpr FieldStrictness unpackedAnnot{Unpack, Strict};

struct ConstructorInfo {
  Name constructorName;
  std::vector<TyVarBndrUnit> constructorVars;  // existential or generalised variables
  Cxt constructorContext;
  std::vector<Type> constructorFields;
  std::vector<FieldStrictness> constructorStrictness;  // one per field
  ConstructorVariant constructorVariant;
  friend bool operator==(const ConstructorInfo&, const ConstructorInfo&) = default;
};

struct DatatypeInfo {
  Cxt datatypeContext;
  Name datatypeName;  // for an instance, the family's name
  std::vector<TyVarBndrUnit> datatypeVars;
  std::vector<Type> datatypeInstTypes;
  DatatypeVariant datatypeVariant;
  std::vector<ConstructorInfo> datatypeCons;
  friend bool operator==(const DatatypeInfo&, const DatatypeInfo&) = default;
};

// ---------------------------------------------------------------------------
// Text forms (the writers behind support::Show and support::Read below)
// ---------------------------------------------------------------------------

void showsPrecStrictness(std::string& out, Strictness s);
void showsPrecUnpackedness(std::string& out, Unpackedness u);
void showsPrecDatatypeVariant(std::string& out, DatatypeVariant v);
void showsPrecConstructorVariant(std::string& out, int prec, const ConstructorVariant& v);
void showsPrecFieldStrictness(std::string& out, int prec, const FieldStrictness& f);
void showsPrecConstructorInfo(std::string& out, int prec, const ConstructorInfo& c);
void showsPrecDatatypeInfo(std::string& out, int prec, const DatatypeInfo& d);
std::optional<DatatypeVariant> readPrecDatatypeVariant(support::Input& in, int prec);

}  // namespace Language::Haskell::TH::Datatype

namespace support {

template <>
struct Show<Language::Haskell::TH::Datatype::Strictness> {
  static void showsPrec(std::string& out, int, Language::Haskell::TH::Datatype::Strictness s) {
    Language::Haskell::TH::Datatype::showsPrecStrictness(out, s);
  }
};
template <>
struct Show<Language::Haskell::TH::Datatype::Unpackedness> {
  static void showsPrec(std::string& out, int, Language::Haskell::TH::Datatype::Unpackedness u) {
    Language::Haskell::TH::Datatype::showsPrecUnpackedness(out, u);
  }
};
template <>
struct Show<Language::Haskell::TH::Datatype::DatatypeVariant> {
  static void showsPrec(std::string& out, int, Language::Haskell::TH::Datatype::DatatypeVariant v) {
    Language::Haskell::TH::Datatype::showsPrecDatatypeVariant(out, v);
  }
};
template <>
struct Show<Language::Haskell::TH::Datatype::ConstructorVariant> {
  static void showsPrec(std::string& out, int prec,
                        const Language::Haskell::TH::Datatype::ConstructorVariant& v) {
    Language::Haskell::TH::Datatype::showsPrecConstructorVariant(out, prec, v);
  }
};
template <>
struct Show<Language::Haskell::TH::Datatype::FieldStrictness> {
  static void showsPrec(std::string& out, int prec,
                        const Language::Haskell::TH::Datatype::FieldStrictness& f) {
    Language::Haskell::TH::Datatype::showsPrecFieldStrictness(out, prec, f);
  }
};
template <>
struct Show<Language::Haskell::TH::Datatype::ConstructorInfo> {
  static void showsPrec(std::string& out, int prec,
                        const Language::Haskell::TH::Datatype::ConstructorInfo& c) {
    Language::Haskell::TH::Datatype::showsPrecConstructorInfo(out, prec, c);
  }
};
template <>
struct Show<Language::Haskell::TH::Datatype::DatatypeInfo> {
  static void showsPrec(std::string& out, int prec,
                        const Language::Haskell::TH::Datatype::DatatypeInfo& d) {
    Language::Haskell::TH::Datatype::showsPrecDatatypeInfo(out, prec, d);
  }
};
template <>
struct Read<Language::Haskell::TH::Datatype::DatatypeVariant> {
  static std::optional<Language::Haskell::TH::Datatype::DatatypeVariant> readPrec(Input& in,
                                                                                  int prec) {
    return Language::Haskell::TH::Datatype::readPrecDatatypeVariant(in, prec);
  }
};

}  // namespace support

// The operations over types, each part using the ones before it: substitution and
// free variables; synonym expansion, unification and infix resolution; declaration
// builders and recognisers; constructor and declaration normalisation; the entry
// points.
#include "Language/Haskell/TH/Datatype/parts/Substitution.hpp"
// (after substitution)
#include "Language/Haskell/TH/Datatype/parts/Resolution.hpp"
// (after resolution)
#include "Language/Haskell/TH/Datatype/parts/Builders.hpp"
// (after the builders)
#include "Language/Haskell/TH/Datatype/parts/Constructors.hpp"
// (after constructor normalisation)
#include "Language/Haskell/TH/Datatype/parts/Declarations.hpp"
// (after declaration normalisation)
#include "Language/Haskell/TH/Datatype/parts/Reification.hpp"
