// Taking a type apart along its application spine, shared by synonym expansion and
// the constraint recogniser (private to the library's sources).
#pragma once

#include <vector>

#include "Language/Haskell/TH/Datatype.hpp"

namespace Language::Haskell::TH::Datatype::detail {

// One argument on a spine: visible (applied with AppT) or a kind (AppKindT).
struct SpineArg {
  bool isKind;
  Type type;
};

struct Spine {
  Type head;
  std::vector<SpineArg> args;  // left to right
};

// AppT and AppKindT contribute arguments, ParensT is looked through, any other node
// is the head.
inline Spine splitSpine(Type t) {
  std::vector<SpineArg> rev;
  for (;;) {
    if (const auto* a = t.as<Syntax::AppT>()) {
      rev.push_back({false, a->argument});
      t = a->function;
    } else if (const auto* k = t.as<Syntax::AppKindT>()) {
      rev.push_back({true, k->kind});
      t = k->function;
    } else if (const auto* p = t.as<Syntax::ParensT>()) {
      t = p->type;
    } else {
      break;
    }
  }
  return Spine{std::move(t), std::vector<SpineArg>(rev.rbegin(), rev.rend())};
}

}  // namespace Language::Haskell::TH::Datatype::detail
