// Language/Haskell/TH/Datatype/parts/Reification.hpp: the entry points that turn a
// name, or what the context says about one, into a DatatypeInfo, and the lookups of
// one constructor in it; part of Language/Haskell/TH/Datatype.hpp (include that
// header).
//
//   DatatypeInfo info = reifyDatatype(q, name);      // a type, constructor or selector
//   support::Lazy<ConstructorInfo> k = reifyConstructor(q, conName);
//   k.force();                                       // the lookup happens here
//
// What a name stands for decides what is normalised: a data or newtype declaration
// itself; for a data constructor, the declaration of its type or, for a constructor
// of a data-family instance, the one instance that declares it; for a function, the
// datatype at the head of its first argument (a record selector's record; nothing
// checks that the function is a selector). Classes, class methods, families
// themselves, primitive types, pattern synonyms, type variables and plain values are
// refused through the context with a message that starts with the entry point's
// name, "reifyDatatype: Class not supported". Declarations obtained from the context
// are normalised as reified (kinds added, instance variables repaired); normalizeInfo
// treats a declaration it is handed as written.
//
// Nothing is cached: every call asks the context again. All instances of a family
// are normalised before one is chosen, so one instance that cannot be normalised
// fails every lookup through that family.
#pragma once

#include <functional>
#include <string>

#include "support/Lazy.hpp"

namespace Language::Haskell::TH::Datatype {

// The description behind a type constructor, data constructor or record selector.
[[nodiscard]] DatatypeInfo reifyDatatype(Quasi::Quasi& q, const Name& name);
// The constructor's record, looked up in reifyDatatype's result when first used:
// a description without that constructor raises support::FatalError only then.
[[nodiscard]] support::Lazy<ConstructorInfo> reifyConstructor(Quasi::Quasi& q,
                                                              const Name& constructor);
// The first constructor with the selector, looked up when first used.
[[nodiscard]] support::Lazy<ConstructorInfo> reifyRecord(Quasi::Quasi& q, const Name& selector);
// The description behind what the context said about a name; a declaration in it
// counts as written.
[[nodiscard]] DatatypeInfo normalizeInfo(Quasi::Quasi& q, const Syntax::Info& info);

// The constructor of that name; support::FatalError "Datatype T does not have a
// constructor named K" when there is none.
[[nodiscard]] ConstructorInfo lookupByConstructorName(const Name& constructor,
                                                      const DatatypeInfo& info);
// The first record constructor with that selector; support::FatalError "Datatype T
// does not have any constructors with a record selector named f" when there is none.
[[nodiscard]] ConstructorInfo lookupByRecordName(const Name& selector, const DatatypeInfo& info);

namespace detail {

// The dispatcher behind the entry points: `caller` starts its messages, `reified`
// says whether a declaration in `info` came from the context.
[[nodiscard]] DatatypeInfo normalizeInfoFor(Quasi::Quasi& q, const std::string& caller,
                                            bool reified, const Syntax::Info& info);

// The description, among those the name `parent` stands for, that `wanted` accepts:
// a plain declaration, whatever `wanted` says, or the first accepted instance of a
// family (all instances normalised first).
[[nodiscard]] DatatypeInfo reifyParentBy(Quasi::Quasi& q, const std::string& caller,
                                         const std::function<bool(const DatatypeInfo&)>& wanted,
                                         const Name& parent);

}  // namespace detail

}  // namespace Language::Haskell::TH::Datatype
