// Text forms and reading of the description records, and the internal name constants.
#include "Language/Haskell/TH/Datatype.hpp"

#include <string_view>

#include "Language/Haskell/TH/Datatype/Internal.hpp"

namespace Language::Haskell::TH::Datatype {

namespace {

// Renders the description records as Haskell-style record text and reads a datatype variant back
// from such text. The record printers pass name and writer pairs, made by field and listField, to
// showRecord, which emits them in the order given. Nested values go back through
// support::showsPrec. This table serves both printing and reading: a name's position is the
// numeric value of its variant, so its order has to match the enum.
constexpr std::string_view variantNames[] = {"Datatype", "Newtype", "DataInstance",
                                             "NewtypeInstance", "TypeData"};

// Elements are written at precedence 0, so a record inside a list gets no parentheses of its own;
// showListWith supplies the punctuation around them.
template <class T>
void showList(std::string& out, const std::vector<T>& xs) {
  support::showListWith(out, xs, [](std::string& o, const T& x) { support::showsPrec(o, 0, x); });
}

// "Con {field1 = v1, field2 = v2}", parenthesised at precedence 11 and above; each
// field writer appends its value at precedence 0.
template <class... Fields>
void showRecord(std::string& out, int prec, std::string_view con, Fields&&... fields) {
  support::showParen(out, prec > support::appPrec, [&](std::string& o) {
    o.append(con);
    o.append(" {");
    // The fold below calls its lambda once per field, left to right, and this flag suppresses the
    // separator before the first one. Two fields a and b therefore come out as {a = v1, b = v2}.
    bool first = true;
    (
        [&] {
          if (!first) o.append(", ");
          first = false;
          o.append(fields.first);
          o.append(" = ");
          fields.second(o);
        }(),
        ...);
    o.push_back('}');
  });
}

// The returned writer holds a reference to `value`, so the pair must be used while the record
// being shown is still alive. The callers build it inside the showRecord call itself.
template <class T>
auto field(std::string_view name, const T& value) {
  return std::pair{name, [&value](std::string& o) { support::showsPrec(o, 0, value); }};
}
// Same lifetime rule as field: the vector is referenced, not copied.
template <class T>
auto listField(std::string_view name, const std::vector<T>& value) {
  return std::pair{name, [&value](std::string& o) { showList(o, value); }};
}

}  // namespace

void showsPrecStrictness(std::string& out, Strictness s) {
  // Indexed by the enum's numeric value, so the order here must follow the enumerators.
  constexpr std::string_view names[] = {"UnspecifiedStrictness", "Lazy", "Strict"};
  out.append(names[static_cast<int>(s)]);
}

void showsPrecUnpackedness(std::string& out, Unpackedness u) {
  constexpr std::string_view names[] = {"UnspecifiedUnpackedness", "NoUnpack", "Unpack"};
  out.append(names[static_cast<int>(u)]);
}

void showsPrecDatatypeVariant(std::string& out, DatatypeVariant v) {
  out.append(variantNames[static_cast<int>(v)]);
}

void showsPrecConstructorVariant(std::string& out, int prec, const ConstructorVariant& v) {
  switch (v.form()) {
    case ConstructorVariant::Form::Normal: out.append("NormalConstructor"); return;
    case ConstructorVariant::Form::Infix: out.append("InfixConstructor"); return;
    case ConstructorVariant::Form::Record:
      // The precedence handed to the inner writer is ignored because the list brackets already
      // delimit the argument.
      support::showUnaryWith(out, prec, "RecordConstructor",
                             [&](std::string& o, int) { showList(o, v.recordNames()); });
      return;
  }
}

void showsPrecFieldStrictness(std::string& out, int prec, const FieldStrictness& f) {
  showRecord(out, prec, "FieldStrictness", field("fieldUnpackedness", f.fieldUnpackedness),
             field("fieldStrictness", f.fieldStrictness));
}

void showsPrecConstructorInfo(std::string& out, int prec, const ConstructorInfo& c) {
  showRecord(out, prec, "ConstructorInfo", field("constructorName", c.constructorName),
             listField("constructorVars", c.constructorVars),
             listField("constructorContext", c.constructorContext),
             listField("constructorFields", c.constructorFields),
             listField("constructorStrictness", c.constructorStrictness),
             field("constructorVariant", c.constructorVariant));
}

void showsPrecDatatypeInfo(std::string& out, int prec, const DatatypeInfo& d) {
  showRecord(out, prec, "DatatypeInfo", listField("datatypeContext", d.datatypeContext),
             field("datatypeName", d.datatypeName), listField("datatypeVars", d.datatypeVars),
             listField("datatypeInstTypes", d.datatypeInstTypes),
             field("datatypeVariant", d.datatypeVariant),
             listField("datatypeCons", d.datatypeCons));
}

// One identifier token equal to a constructor name, inside any number of
// parentheses; the precedence plays no part.
std::optional<DatatypeVariant> readPrecDatatypeVariant(support::Input& in, int prec) {
  return support::parens(in, prec, [](support::Input& i, int) -> std::optional<DatatypeVariant> {
    // k is both the table position and the enum value: a match at k = 3 returns the variant that
    // prints as NewtypeInstance. Trying the names in turn relies on expect leaving the input where
    // it was when the token differs.
    for (std::size_t k = 0; k < std::size(variantNames); ++k)
      if (support::expect(i, support::TokenKind::Ident, variantNames[k]))
        return static_cast<DatatypeVariant>(k);
    return std::nullopt;
  });
}

namespace Internal {

// The static is built on the first call and lives until the program ends, so callers may keep the
// reference.
const Syntax::Name& eqTypeName() {
  static const Syntax::Name name =
      Syntax::Name::global(Syntax::TcClsName, "ghc-prim", "GHC.Types", "~");
  return name;
}

// Built once on first use, like eqTypeName.
const Syntax::Name& starKindName() {
  static const Syntax::Name name =
      Syntax::Name::global(Syntax::TcClsName, "ghc-prim", "GHC.Prim", "*");
  return name;
}

}  // namespace Internal

}  // namespace Language::Haskell::TH::Datatype
