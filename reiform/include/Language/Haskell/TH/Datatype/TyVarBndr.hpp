// Language/Haskell/TH/Datatype/TyVarBndr.hpp: builders, accessors, maps and
// traversals of type-variable binders, whatever their flag type. Page: docs/reiform.md.
//
//   using namespace Language::Haskell::TH::Datatype::TyVarBndr;
//   auto b = kindedTVSpecified(a, Syntax::Type(Syntax::StarT{}));  // KindedTV a SpecifiedSpec
//   StarT tvKind(plainTVFlag(a, support::unit));                         // StarT auto units =
//   changeTVFlags(support::unit, std::vector{b});     // flags replaced, order kept
//
// A binder is Syntax::TyVarBndr<Flag>: PlainTV (name, flag) or KindedTV (name, flag,
// kind). The maps keep the binder's shape (a plain binder stays plain) and may change
// the flag's type.
//
// Effects. The traversals (traverseTV...) and monadic maps (mapMTV...) take actions:
// callables that take the old part and return the new one, doing whatever they do
// (asking a compile-time context, logging) as they run. Each action runs at most once,
// in the order the binder's parts are listed: name, flag, kind. An action for a part
// a binder does not have (the kind of a plain binder) does not run. In C++ the two
// families behave the same; both exist so code written against either reads as is.
#pragma once

#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "Language/Haskell/TH/Datatype/Syntax.hpp"

namespace Language::Haskell::TH::Datatype::TyVarBndr {

using Syntax::KindedTV;
using Syntax::Name;
using Syntax::PlainTV;
using Syntax::Specificity;
using Syntax::Type;

template <class Flag>
using Binder = Syntax::TyVarBndr<Flag>;

// ---------------------------------------------------------------------------
// Builders
// ---------------------------------------------------------------------------

template <class Flag>
[[nodiscard]] Binder<Flag> plainTVFlag(Name name, Flag flag) {
  return PlainTV<Flag>{std::move(name), std::move(flag)};
}
[[nodiscard]] inline Binder<Specificity> plainTVInferred(Name name) {
  return plainTVFlag(std::move(name), Syntax::InferredSpec);
}
[[nodiscard]] inline Binder<Specificity> plainTVSpecified(Name name) {
  return plainTVFlag(std::move(name), Syntax::SpecifiedSpec);
}

template <class Flag>
[[nodiscard]] Binder<Flag> kindedTVFlag(Name name, Flag flag, Type kind) {
  return KindedTV<Flag>{std::move(name), std::move(flag), std::move(kind)};
}
[[nodiscard]] inline Binder<Specificity> kindedTVInferred(Name name, Type kind) {
  return kindedTVFlag(std::move(name), Syntax::InferredSpec, std::move(kind));
}
[[nodiscard]] inline Binder<Specificity> kindedTVSpecified(Name name, Type kind) {
  return kindedTVFlag(std::move(name), Syntax::SpecifiedSpec, std::move(kind));
}

// ---------------------------------------------------------------------------
// Accessors and elimination
// ---------------------------------------------------------------------------

// plain(name) for a plain binder, kinded(name, kind) for a kinded one; the flag is
// not passed. Both must return the same type.
template <class Plain, class Kinded, class Flag>
[[nodiscard]] auto elimTV(Plain&& plain, Kinded&& kinded, const Binder<Flag>& b)
    -> std::invoke_result_t<Plain&, const Name&> {
  if (const auto* p = std::get_if<PlainTV<Flag>>(&b)) return plain(p->name);
  const auto& k = std::get<KindedTV<Flag>>(b);
  return kinded(k.name, k.kind);
}

template <class Flag>
[[nodiscard]] const Name& tvName(const Binder<Flag>& b) noexcept {
  return std::visit([](const auto& x) -> const Name& { return x.name; }, b);
}

// The kind; StarT for a plain binder.
template <class Flag>
[[nodiscard]] Type tvKind(const Binder<Flag>& b) {
  if (const auto* k = std::get_if<KindedTV<Flag>>(&b)) return k->kind;
  return Syntax::StarT{};
}

// ---------------------------------------------------------------------------
// Traversals: actions run in the order name, flag, kind
// ---------------------------------------------------------------------------

template <class NameAction, class FlagAction, class KindAction, class Flag>
[[nodiscard]] auto traverseTV(NameAction&& onName, FlagAction&& onFlag, KindAction&& onKind,
                              const Binder<Flag>& b)
    -> Binder<std::remove_cvref_t<std::invoke_result_t<FlagAction&, const Flag&>>> {
  using NewFlag = std::remove_cvref_t<std::invoke_result_t<FlagAction&, const Flag&>>;
  return std::visit(
      [&](const auto& x) -> Binder<NewFlag> {
        Name name = onName(x.name);
        NewFlag flag = onFlag(x.flag);
        if constexpr (std::is_same_v<std::remove_cvref_t<decltype(x)>, PlainTV<Flag>>) {
          return PlainTV<NewFlag>{std::move(name), std::move(flag)};
        } else {
          Type kind = onKind(x.kind);
          return KindedTV<NewFlag>{std::move(name), std::move(flag), std::move(kind)};
        }
      },
      b);
}

template <class NameAction, class Flag>
[[nodiscard]] Binder<Flag> traverseTVName(NameAction&& onName, const Binder<Flag>& b) {
  return traverseTV(
      std::forward<NameAction>(onName), [](const Flag& f) { return f; },
      [](const Type& k) { return k; }, b);
}

template <class FlagAction, class Flag>
[[nodiscard]] auto traverseTVFlag(FlagAction&& onFlag, const Binder<Flag>& b) {
  return traverseTV([](const Name& n) { return n; }, std::forward<FlagAction>(onFlag),
                    [](const Type& k) { return k; }, b);
}

// A plain binder comes back as it is, the action not run.
template <class KindAction, class Flag>
[[nodiscard]] Binder<Flag> traverseTVKind(KindAction&& onKind, const Binder<Flag>& b) {
  return traverseTV([](const Name& n) { return n; }, [](const Flag& f) { return f; },
                    std::forward<KindAction>(onKind), b);
}

template <class NameAction, class FlagAction, class KindAction, class Flag>
[[nodiscard]] auto mapMTV(NameAction&& onName, FlagAction&& onFlag, KindAction&& onKind,
                          const Binder<Flag>& b) {
  return traverseTV(std::forward<NameAction>(onName), std::forward<FlagAction>(onFlag),
                    std::forward<KindAction>(onKind), b);
}
template <class NameAction, class Flag>
[[nodiscard]] Binder<Flag> mapMTVName(NameAction&& onName, const Binder<Flag>& b) {
  return traverseTVName(std::forward<NameAction>(onName), b);
}
template <class FlagAction, class Flag>
[[nodiscard]] auto mapMTVFlag(FlagAction&& onFlag, const Binder<Flag>& b) {
  return traverseTVFlag(std::forward<FlagAction>(onFlag), b);
}
template <class KindAction, class Flag>
[[nodiscard]] Binder<Flag> mapMTVKind(KindAction&& onKind, const Binder<Flag>& b) {
  return traverseTVKind(std::forward<KindAction>(onKind), b);
}

// ---------------------------------------------------------------------------
// Pure maps: the same walks with functions in place of actions
// ---------------------------------------------------------------------------

template <class NameFn, class FlagFn, class KindFn, class Flag>
[[nodiscard]] auto mapTV(NameFn&& fName, FlagFn&& fFlag, KindFn&& fKind, const Binder<Flag>& b) {
  return traverseTV(std::forward<NameFn>(fName), std::forward<FlagFn>(fFlag),
                    std::forward<KindFn>(fKind), b);
}
template <class NameFn, class Flag>
[[nodiscard]] Binder<Flag> mapTVName(NameFn&& fName, const Binder<Flag>& b) {
  return traverseTVName(std::forward<NameFn>(fName), b);
}
template <class FlagFn, class Flag>
[[nodiscard]] auto mapTVFlag(FlagFn&& fFlag, const Binder<Flag>& b) {
  return traverseTVFlag(std::forward<FlagFn>(fFlag), b);
}
// A plain binder comes back as it is, the function not applied.
template <class KindFn, class Flag>
[[nodiscard]] Binder<Flag> mapTVKind(KindFn&& fKind, const Binder<Flag>& b) {
  return traverseTVKind(std::forward<KindFn>(fKind), b);
}

// Every binder with its flag replaced by `flag`; names, kinds and order kept.
template <class NewFlag, class Flag>
[[nodiscard]] std::vector<Binder<NewFlag>> changeTVFlags(const NewFlag& flag,
                                                         const std::vector<Binder<Flag>>& bs) {
  std::vector<Binder<NewFlag>> out;
  out.reserve(bs.size());
  for (const auto& b : bs) out.push_back(mapTVFlag([&](const Flag&) { return flag; }, b));
  return out;
}

}  // namespace Language::Haskell::TH::Datatype::TyVarBndr
