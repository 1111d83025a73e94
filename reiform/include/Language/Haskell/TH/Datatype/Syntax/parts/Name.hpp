// Language/Haskell/TH/Datatype/Syntax/parts/Name.hpp: names of the declaration syntax
// model (part of Language/Haskell/TH/Datatype/Syntax.hpp; include that header).
//
// A Name is an occurrence text plus a flavour that says where the name comes from:
//   plain       written by the user, not yet resolved        "a"
//   qualified   written with a module qualifier               "M.a"
//   fresh       made by a context's newName, with a unique    "a_17"
//   global      resolved: name space, package and module      "GHC.Types.Int"
// The text in the right column is the name text (showName), which is also how a
// name appears in the constructor-syntax text of types and descriptions. The text
// of a global name does not carry its package or name space.
//
// Equality compares the occurrence text first and the flavour only when the texts
// are equal. The total order agrees with equality and is fixed:
//   1. occurrence text, byte by byte;
//   2. flavour, plain < qualified < fresh < global;
//   3. within a flavour: qualified by module; fresh by unique; global by name space
//      (VarName < DataName < TcClsName), then package, then module.
// Fresh-name requests made in key order and the first failure reported among several
// names follow this order.
#pragma once

#include <compare>
#include <cstdint>
#include <string>
#include <string_view>

#include "support/Ref.hpp"

namespace Language::Haskell::TH::Datatype::Syntax {

enum class NameSpace { VarName, DataName, TcClsName };
using enum NameSpace;

enum class NameFlavour { Plain, Qualified, Fresh, Global };

class Name {
 public:
  // ---- Construction (each allocates one shared node)
  static Name plain(std::string occName);
  static Name qualified(std::string moduleName, std::string occName);
  static Name fresh(std::string occName, std::uint64_t unique);
  static Name global(NameSpace space, std::string packageName, std::string moduleName,
                     std::string occName);

  // ---- Parts. moduleName is empty unless qualified or global, packageName unless
  // global; unique is 0 unless fresh; nameSpace is meaningful for global names only.
  const std::string& occName() const noexcept { return rep_->occ; }
  NameFlavour flavour() const noexcept { return rep_->flavour; }
  const std::string& moduleName() const noexcept { return rep_->module; }
  const std::string& packageName() const noexcept { return rep_->package; }
  std::uint64_t unique() const noexcept { return rep_->unique; }
  NameSpace nameSpace() const noexcept { return rep_->space; }

  friend bool operator==(const Name& a, const Name& b) noexcept {
    return a.rep_ == b.rep_ || (a <=> b) == 0;
  }
  friend std::strong_ordering operator<=>(const Name& a, const Name& b) noexcept;

 private:
  struct Rep : support::RefCounted {
    std::string occ;
    NameFlavour flavour = NameFlavour::Plain;
    std::string module;
    std::string package;
    std::uint64_t unique = 0;
    NameSpace space = VarName;
  };
  explicit Name(support::Ref<const Rep> rep) noexcept : rep_(std::move(rep)) {}
  static Name make(NameFlavour flavour, std::string occ, std::string module = {},
                   std::string package = {}, std::uint64_t unique = 0, NameSpace space = VarName);

  support::Ref<const Rep> rep_;
};

// The occurrence text alone, without module or unique.
[[nodiscard]] inline const std::string& nameBase(const Name& n) noexcept { return n.occName(); }

// The name text: occurrence text, qualified by the module for qualified and global
// names, suffixed with "_" and the unique for fresh names.
[[nodiscard]] std::string showName(const Name& n);
void appendName(std::string& out, const Name& n);

}  // namespace Language::Haskell::TH::Datatype::Syntax
