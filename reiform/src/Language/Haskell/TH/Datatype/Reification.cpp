// The entry points: what a name stands for, dispatched to declaration
// normalisation, and the lookups of one constructor in a description.
#include <algorithm>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Language/Haskell/TH/Datatype.hpp"
#include "support/FatalError.hpp"

namespace Language::Haskell::TH::Datatype {

using namespace Syntax;

namespace {

// Turns a name, or what the context knows about it, into a DatatypeInfo, and picks single
// constructors out of one. normalizeInfoFor dispatches on the kind of info: type constructors go
// straight to declaration normalisation, while data constructors and record selectors go through
// reifyParentBy, which looks up the parent and searches a family's instances. Failures there are
// reported through the context. The two lookups by name have no context, so they raise an error
// carrying this package and module.
constexpr std::string_view package = "reiform";
constexpr std::string_view module = "Language.Haskell.TH.Datatype";

bool hasSelector(const ConstructorInfo& c, const Name& selector) {
  const std::vector<Name>& names = c.constructorVariant.recordNames();
  return c.constructorVariant.isRecord() &&
         std::find(names.begin(), names.end(), selector) != names.end();
}

// Whether some constructor of a description is the one `wanted`.
template <class Wanted>
auto declaresOne(Wanted wanted) {
  // The predicate is copied into the returned function, but whatever it references must outlive
  // the search. The callers pass it straight to reifyParentBy, within the lifetime of the info it
  // refers to.
  return [wanted](const DatatypeInfo& d) {
    return std::any_of(d.datatypeCons.begin(), d.datatypeCons.end(), wanted);
  };
}

// Fails with the entry point's name followed by `what`.
[[noreturn]] void refuse(Quasi::Quasi& q, const std::string& caller, const char* what) {
  q.fail(caller + what);
}

}  // namespace

DatatypeInfo reifyDatatype(Quasi::Quasi& q, const Name& name) {
  const Info info = q.qReify(name);
  return detail::normalizeInfoFor(q, "reifyDatatype", true, info);
}

support::Lazy<ConstructorInfo> reifyConstructor(Quasi::Quasi& q, const Name& constructor) {
  // The capture runs reifyDatatype at once, so context failures appear here and q is not needed
  // later. Only the search for the constructor is deferred, and its error appears when the value
  // is forced.
  return support::Lazy<ConstructorInfo>::defer([constructor, info = reifyDatatype(q, constructor)] {
    return lookupByConstructorName(constructor, info);
  });
}

// Split like reifyConstructor: reification now, the selector lookup when forced.
support::Lazy<ConstructorInfo> reifyRecord(Quasi::Quasi& q, const Name& selector) {
  return support::Lazy<ConstructorInfo>::defer(
      [selector, info = reifyDatatype(q, selector)] { return lookupByRecordName(selector, info); });
}

DatatypeInfo normalizeInfo(Quasi::Quasi& q, const Info& info) {
  return detail::normalizeInfoFor(q, "normalizeInfo", false, info);
}

// Compares whole names, though the error message shows only their base text. The result is a copy,
// independent of `info`.
ConstructorInfo lookupByConstructorName(const Name& constructor, const DatatypeInfo& info) {
  for (const ConstructorInfo& c : info.datatypeCons)
    if (c.constructorName == constructor) return c;
  support::raiseAt("Datatype " + nameBase(info.datatypeName) +
                       " does not have a constructor named " + nameBase(constructor),
                   package, module);
}

// Several constructors may share a field; the first in declaration order is returned.
ConstructorInfo lookupByRecordName(const Name& selector, const DatatypeInfo& info) {
  for (const ConstructorInfo& c : info.datatypeCons)
    if (hasSelector(c, selector)) return c;
  support::raiseAt("Datatype " + nameBase(info.datatypeName) +
                       " does not have any constructors with a record selector named " +
                       nameBase(selector),
                   package, module);
}

namespace detail {

// `caller` is the entry point named in the refusal messages. `reified` matters only for type
// constructors, since the paths through a parent look the declaration up themselves and always
// treat it as reified.
DatatypeInfo normalizeInfoFor(Quasi::Quasi& q, const std::string& caller, bool reified,
                              const Info& info) {
  if (std::holds_alternative<ClassI>(info)) refuse(q, caller, ": Class not supported");
  if (const auto* i = std::get_if<TyConI>(&info))
    return normalizeDecFor(q, reified, i->declaration);
  if (const auto* i = std::get_if<FamilyI>(&info)) {
    // A data family alone does not say which instance is meant, whereas a value constructor
    // belongs to exactly one.
    if (std::holds_alternative<DataFamilyD>(i->declaration))
      refuse(q, caller, ": Use a value constructor to reify a data family instance");
    refuse(q, caller, ": Type families not supported");
  }
  if (std::holds_alternative<PrimTyConI>(info)) refuse(q, caller, ": Primitive type not supported");
  if (const auto* i = std::get_if<DataConI>(&info)) {
    const Name& constructor = i->name;
    // The predicate selects the right instance when the parent is a data family; an ordinary
    // parent is normalised without consulting it.
    return reifyParentBy(q, "reifyParent", declaresOne([&](const ConstructorInfo& c) {
                           return c.constructorName == constructor;
                         }),
                         i->parent);
  }
  if (const auto* i = std::get_if<VarI>(&info)) {
    // A selector's first argument is the record type. For forall a. T a -> a the argument is T a,
    // whose head T is the parent to look up.
    const ArrowType arrow = splitArrowType(i->type);
    if (!arrow.arguments.empty()) {
      const Type head = splitTypeApplication(arrow.arguments.front()).first;
      if (const auto* parent = head.as<ConT>()) {
        const Name& selector = i->name;
        return reifyParentBy(q, "reifyRecordType", declaresOne([&](const ConstructorInfo& c) {
                               return hasSelector(c, selector);
                             }),
                             parent->name);
      }
    }
    // Reached when the type has no argument, or when its first argument is not headed by a type
    // constructor, as in a -> a.
    q.fail("reifyRecordType: Not a record selector type: " + nameBase(i->name) +
           " :: " + support::show(i->type));
  }
  refuse(q, caller, ": Expected a type constructor");
}

DatatypeInfo reifyParentBy(Quasi::Quasi& q, const std::string& caller,
                           const std::function<bool(const DatatypeInfo&)>& wanted,
                           const Name& parent) {
  const Info info = q.qReify(parent);
  // An ordinary type has a single declaration, so there is nothing to choose between.
  if (const auto* i = std::get_if<TyConI>(&info)) return normalizeDecFor(q, true, i->declaration);
  const auto* family = std::get_if<FamilyI>(&info);
  if (!family) q.fail("PANIC: " + caller + " unexpected parent");
  std::vector<Dec> repaired;
  repaired.reserve(family->instances.size());
  // All heads are repaired before any instance is normalised, because normalisation reads the
  // variables' kinds from the head.
  for (const Dec& inst : family->instances)
    repaired.push_back(repairFamilyInstance(q, family->declaration, inst));
  std::vector<DatatypeInfo> instances;
  instances.reserve(repaired.size());
  // Every instance is normalised before the search starts, so a failure in one of them ends the
  // whole request even if another is the wanted one.
  for (const Dec& inst : repaired) instances.push_back(normalizeDecFor(q, true, inst));
  for (DatatypeInfo& d : instances)
    if (wanted(d)) return std::move(d);
  // The context named this parent, yet none of its instances satisfied the predicate.
  q.fail("PANIC: " + caller + " lost the instance");
}

}  // namespace detail

}  // namespace Language::Haskell::TH::Datatype
