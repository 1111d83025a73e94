// Language/Haskell/TH/Datatype/Syntax/parts/Tree.hpp: the shared, immutable node
// behind the recursive syntax values (types and constructors); part of
// Language/Haskell/TH/Datatype/Syntax.hpp.
//
// A Tree<Tag> is one pointer to a reference-counted node holding a std::variant of
// the forms that TreeForms<Tag> lists; copying a value shares the node. The forms
// are plain aggregates (AppT{f, x}) and convert implicitly to the tree, so syntax
// is written as it reads: Type t = AppT{ConT{maybeName}, VarT{a}}.
#pragma once

#include <type_traits>
#include <utility>
#include <variant>

#include "support/Ref.hpp"

namespace Language::Haskell::TH::Datatype::Syntax {

// Specialised once per tree: `using type = std::variant<forms...>`.
template <class Tag>
struct TreeForms;

template <class Tag>
class Tree {
 public:
  // Any of the tree's forms, by value.
  template <class Form>
    requires(!std::is_same_v<std::remove_cvref_t<Form>, Tree>)
  Tree(Form&& form)  // implicit by design: the forms are the constructors
      : node_(support::makeRef<const Node>(std::forward<Form>(form))) {}

  // The form, for std::visit or std::get_if.
  const auto& form() const noexcept { return node_->form; }
  // The form as Form, or nullptr when the value has another form.
  template <class Form>
  const Form* as() const noexcept {
    return std::get_if<Form>(&node_->form);
  }
  template <class Form>
  bool is() const noexcept {
    return std::holds_alternative<Form>(node_->form);
  }
  // The shared node's address: the same for every copy of one value, different for
  // equal values built separately.
  const void* identity() const noexcept { return node_.get(); }

  // Structural: same form, equal fields. Shared nodes compare equal at once.
  friend bool operator==(const Tree& a, const Tree& b) {
    return a.node_ == b.node_ || a.node_->form == b.node_->form;
  }

 private:
  struct Node : support::RefCounted {
    template <class Form>
    explicit Node(Form&& f) : form(std::forward<Form>(f)) {}
    typename TreeForms<Tag>::type form;
  };
  support::Ref<const Node> node_;
};

}  // namespace Language::Haskell::TH::Datatype::Syntax
