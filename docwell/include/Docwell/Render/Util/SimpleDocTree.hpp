// Docwell/Render/Util/SimpleDocTree.hpp: module Docwell.Render.Util.SimpleDocTree, a
// laid-out stream as a tree in which every annotated region is one node, the tokens
// the conversion reads, the conversion treeForm, renderers over the tree, the
// annotation maps, and the tree's folds and traversal. Page: docs/docwell.md.
//
//   using namespace Docwell::Render::Util::SimpleDocTree;
//   SimpleDocTree<Html> t = treeForm(layoutPretty(defaultLayoutOptions(), doc));
//   std::string out = renderSimplyDecorated<std::string>(
//       [](const std::string& s) { return s; },
//       [](const Html& a, std::string inner) { return open(a) + inner + close(a); }, t);
//
// Nothing here walks a tree by recursion: conversion, rendering, copying, comparing,
// the text form, the maps, folds and traversal and destruction keep their own stacks,
// so a tree nested 100,000 levels deep needs no deep call stack.
#pragma once

#include <algorithm>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <iterator>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "Docwell/Internal.hpp"
#include "Docwell/Render/Util/Panic.hpp"
#include "Docwell/Render/Util/parts/Append.hpp"
#include "Docwell/Render/Util/parts/UniqueParser.hpp"
#include "support/Capabilities.hpp"
#include "support/Show.hpp"
#include "support/Utf8.hpp"

namespace Docwell::Render::Util::SimpleDocTree {

enum class TreeKind : std::uint8_t { STEmpty, STChar, STText, STLine, STAnn, STConcat };

// A laid-out document as a tree over annotations of type A. Only the fields of the
// node's kind are meaningful: STChar the character; STText the carried length
// (never recomputed) and the text; STLine the indentation; STAnn the annotation and
// its one subtree in children; STConcat the subtrees in order.
template <class A>
struct SimpleDocTree {
  TreeKind kind = TreeKind::STEmpty;
  char32_t ch = 0;
  std::int64_t number = 0;
  std::string text;
  std::optional<A> ann;
  std::vector<SimpleDocTree> children;

  SimpleDocTree() = default;
  SimpleDocTree(TreeKind k, char32_t c, std::int64_t n, std::string t, std::optional<A> a,
                std::vector<SimpleDocTree> xs)
      : kind(k), ch(c), number(n), text(std::move(t)), ann(std::move(a)), children(std::move(xs)) {}

  // Copies node by node from a work list of (source, copy) pairs; each copy's list of
  // subtrees is reserved before it is filled, so the pairs' pointers stay valid.
  SimpleDocTree(const SimpleDocTree& o) : SimpleDocTree(withoutSubtrees(o)) {
    std::vector<std::pair<const SimpleDocTree*, SimpleDocTree*>> pending{{&o, this}};
    while (!pending.empty()) {
      auto [from, to] = pending.back();
      pending.pop_back();
      to->children.reserve(from->children.size());
      for (const SimpleDocTree& c : from->children)
        to->children.emplace_back(c.kind, c.ch, c.number, c.text, c.ann,
                                  std::vector<SimpleDocTree>());
      // The first subtree is copied next: memory is taken in the order of the tree.
      for (std::size_t i = from->children.size(); i-- > 0;)
        if (!from->children[i].children.empty())
          pending.emplace_back(&from->children[i], &to->children[i]);
    }
  }
  SimpleDocTree(SimpleDocTree&&) noexcept = default;
  SimpleDocTree& operator=(const SimpleDocTree& o) {
    if (this != &o) *this = SimpleDocTree(o);
    return *this;
  }
  SimpleDocTree& operator=(SimpleDocTree&&) noexcept = default;
  // Subtrees are freed from a work list, so freeing a deeply nested tree needs no
  // deep call stack.
  ~SimpleDocTree() {
    if (children.empty()) return;
    std::vector<SimpleDocTree> pending = std::move(children);
    while (!pending.empty()) {
      SimpleDocTree last = std::move(pending.back());
      pending.pop_back();
      for (auto& c : last.children) pending.push_back(std::move(c));
      last.children.clear();
    }
  }

  // Structural equality; texts by content, annotations by A's equality.
  friend bool operator==(const SimpleDocTree& x, const SimpleDocTree& y) {
    std::vector<std::pair<const SimpleDocTree*, const SimpleDocTree*>> pending{{&x, &y}};
    while (!pending.empty()) {
      auto [a, b] = pending.back();
      pending.pop_back();
      if (a->kind != b->kind || a->ch != b->ch || a->number != b->number || a->text != b->text ||
          a->ann != b->ann || a->children.size() != b->children.size())
        return false;
      for (std::size_t i = 0; i < a->children.size(); ++i)
        pending.emplace_back(&a->children[i], &b->children[i]);
    }
    return true;
  }

  // Constructor order first (STEmpty < STChar < STText < STLine < STAnn < STConcat),
  // then the fields left to right: an STText's length before its text, an STAnn's
  // annotation before its subtree; lists element by element, a proper prefix first.
  // The walk compares pairs in pre-order; an STConcat leaves the comparison of the two
  // lengths behind its common elements, to decide only when all of them are equal.
  friend std::weak_ordering operator<=>(const SimpleDocTree& x, const SimpleDocTree& y) {
    struct Pending {
      const SimpleDocTree* a;
      const SimpleDocTree* b;
      std::weak_ordering lengths;  // read when a is null
    };
    std::vector<Pending> pending{{&x, &y, std::weak_ordering::equivalent}};
    while (!pending.empty()) {
      const Pending p = pending.back();
      pending.pop_back();
      if (!p.a) {
        if (p.lengths != 0) return p.lengths;
        continue;
      }
      const SimpleDocTree& a = *p.a;
      const SimpleDocTree& b = *p.b;
      if (a.kind != b.kind) return a.kind <=> b.kind;
      std::weak_ordering c = std::weak_ordering::equivalent;
      switch (a.kind) {
        case TreeKind::STEmpty: break;
        case TreeKind::STChar: c = a.ch <=> b.ch; break;
        case TreeKind::STText:
          c = a.number <=> b.number;
          if (c == 0) c = a.text <=> b.text;
          break;
        case TreeKind::STLine: c = a.number <=> b.number; break;
        case TreeKind::STAnn:
          c = std::compare_weak_order_fallback(*a.ann, *b.ann);
          pending.push_back({&a.children.front(), &b.children.front(), c});
          break;
        case TreeKind::STConcat: {
          const std::size_t n = std::min(a.children.size(), b.children.size());
          pending.push_back({nullptr, nullptr, a.children.size() <=> b.children.size()});
          for (std::size_t i = n; i-- > 0;) pending.push_back({&a.children[i], &b.children[i], c});
          break;
        }
      }
      if (c != 0) return c;
    }
    return std::weak_ordering::equivalent;
  }

 private:
  static SimpleDocTree withoutSubtrees(const SimpleDocTree& o) {
    return SimpleDocTree(o.kind, o.ch, o.number, o.text, o.ann, {});
  }
};

template <class A>
[[nodiscard]] SimpleDocTree<A> STEmpty() {
  return {};
}
template <class A>
[[nodiscard]] SimpleDocTree<A> STChar(char32_t c) {
  return {TreeKind::STChar, c, 0, {}, std::nullopt, {}};
}
template <class A>
[[nodiscard]] SimpleDocTree<A> STText(std::int64_t length, std::string t) {
  return {TreeKind::STText, 0, length, std::move(t), std::nullopt, {}};
}
template <class A>
[[nodiscard]] SimpleDocTree<A> STLine(std::int64_t indentation) {
  return {TreeKind::STLine, 0, indentation, {}, std::nullopt, {}};
}
template <class A>
[[nodiscard]] SimpleDocTree<A> STAnn(A a, SimpleDocTree<A> sub) {
  SimpleDocTree<A> t{TreeKind::STAnn, 0, 0, {}, std::move(a), {}};
  t.children.push_back(std::move(sub));
  return t;
}
template <class A>
[[nodiscard]] SimpleDocTree<A> STConcat(std::vector<SimpleDocTree<A>> xs) {
  return {TreeKind::STConcat, 0, 0, {}, std::nullopt, std::move(xs)};
}

enum class TokKind : std::uint8_t { TokEmpty, TokChar, TokText, TokLine, TokAnnPush, TokAnnPop };

// One element of a laid-out stream as the conversion reads it. Only the fields of the
// token's kind are meaningful: TokChar the character; TokText the carried length and
// the text; TokLine the indentation; TokAnnPush the annotation. TokEmpty is never read
// from a stream.
template <class A>
struct SimpleDocTok {
  TokKind kind = TokKind::TokEmpty;
  char32_t ch = 0;
  std::int64_t number = 0;
  std::string text;
  std::optional<A> ann;

  friend bool operator==(const SimpleDocTok&, const SimpleDocTok&) = default;
  // Constructor order first (TokEmpty < TokChar < TokText < TokLine < TokAnnPush <
  // TokAnnPop), then the fields: a TokText's length before its text.
  friend std::weak_ordering operator<=>(const SimpleDocTok& x, const SimpleDocTok& y) {
    if (x.kind != y.kind) return x.kind <=> y.kind;
    switch (x.kind) {
      case TokKind::TokChar: return x.ch <=> y.ch;
      case TokKind::TokText:
        if (const auto c = x.number <=> y.number; c != 0) return c;
        return x.text <=> y.text;
      case TokKind::TokLine: return x.number <=> y.number;
      case TokKind::TokAnnPush: return std::compare_weak_order_fallback(*x.ann, *y.ann);
      case TokKind::TokEmpty:
      case TokKind::TokAnnPop: break;
    }
    return std::weak_ordering::equivalent;
  }
};

template <class A>
[[nodiscard]] SimpleDocTok<A> TokEmpty() {
  return {};
}
template <class A>
[[nodiscard]] SimpleDocTok<A> TokChar(char32_t c) {
  return {TokKind::TokChar, c, 0, {}, std::nullopt};
}
template <class A>
[[nodiscard]] SimpleDocTok<A> TokText(std::int64_t length, std::string t) {
  return {TokKind::TokText, 0, length, std::move(t), std::nullopt};
}
template <class A>
[[nodiscard]] SimpleDocTok<A> TokLine(std::int64_t indentation) {
  return {TokKind::TokLine, 0, indentation, {}, std::nullopt};
}
template <class A>
[[nodiscard]] SimpleDocTok<A> TokAnnPush(A a) {
  return {TokKind::TokAnnPush, 0, 0, {}, std::move(a)};
}
template <class A>
[[nodiscard]] SimpleDocTok<A> TokAnnPop() {
  return {TokKind::TokAnnPop, 0, 0, {}, std::nullopt};
}

namespace detail {

// No pieces give STEmpty, one piece is itself, more are an STConcat.
template <class A>
SimpleDocTree<A> wrap(std::vector<SimpleDocTree<A>> pieces) {
  if (pieces.empty()) return STEmpty<A>();
  if (pieces.size() == 1) return std::move(pieces.front());
  return STConcat<A>(std::move(pieces));
}

// The token of one stream element: nothing at SEmpty (the end of the input); an
// SFail raises the uncaught-failure panic.
template <class A>
std::optional<SimpleDocTok<A>> readToken(const Internal::core::Element& e) {
  using Internal::core::StreamKind;
  switch (e.kind) {
    case StreamKind::SFail: Panic::panicUncaughtFail();
    case StreamKind::SEmpty: return std::nullopt;
    case StreamKind::SChar: return TokChar<A>(e.ch);
    case StreamKind::SText: return TokText<A>(e.number, e.text->text);
    case StreamKind::SLine: return TokLine<A>(e.number);
    case StreamKind::SAnnPush: return TokAnnPush<A>(Internal::annotationIn<A>(*e.ann));
    case StreamKind::SAnnPop: break;
  }
  return TokAnnPop<A>();
}

// Calls visit(annotation) for the STAnn nodes of t in pre-order (a node's own
// annotation, then those of its subtree; an STConcat's subtrees left to right) until
// visit returns false.
template <class A, class Visit>
void eachAnnotation(const SimpleDocTree<A>& t, Visit visit) {
  std::vector<const SimpleDocTree<A>*> pending{&t};
  while (!pending.empty()) {
    const SimpleDocTree<A>* n = pending.back();
    pending.pop_back();
    if (n->kind == TreeKind::STAnn && !visit(*n->ann)) return;
    for (auto it = n->children.rbegin(); it != n->children.rend(); ++it) pending.push_back(&*it);
  }
}

// A value for every node from the values of its subtrees, subtrees first:
// leaf(node) for STEmpty, STChar, STText and STLine; annotated(node, value of the
// subtree) for STAnn; concat(node, values) for STConcat, values a std::span of the
// subtrees' values in order, which concat may move from. enter(node) is called for
// every STAnn and STConcat in pre-order, before any of its subtrees is looked at.
// Finished values wait on one shared stack, so a node costs no allocation of its own.
template <class R, class A, class Enter, class Leaf, class Annotated, class Concat>
R foldUp(const SimpleDocTree<A>& root, Enter enter, Leaf leaf, Annotated annotated, Concat concat) {
  struct Frame {
    const SimpleDocTree<A>* node;
    std::size_t first;  // where the values of its subtrees start in `values`
  };
  std::vector<Frame> stack;
  std::vector<R> values;
  auto start = [&](const SimpleDocTree<A>& t) -> std::optional<R> {
    if (t.kind != TreeKind::STAnn && t.kind != TreeKind::STConcat) return leaf(t);
    enter(t);
    stack.push_back(Frame{&t, values.size()});
    return std::nullopt;
  };
  std::optional<R> value = start(root);
  for (;;) {
    if (!value) {
      const Frame top = stack.back();
      const std::size_t done = values.size() - top.first;
      if (done < top.node->children.size()) {
        value = start(top.node->children[done]);
        continue;
      }
      stack.pop_back();
      if (top.node->kind == TreeKind::STAnn)
        value.emplace(annotated(*top.node, std::move(values.back())));
      else
        value.emplace(concat(*top.node, std::span<R>(values.data() + top.first, done)));
      while (values.size() > top.first) values.pop_back();
    }
    if (stack.empty()) return std::move(*value);
    values.push_back(std::move(*value));
    value.reset();
  }
}

// A leaf of t's kind over the annotation type B.
template <class B, class A>
SimpleDocTree<B> leafAs(const SimpleDocTree<A>& t) {
  return SimpleDocTree<B>(t.kind, t.ch, t.number, t.text, std::nullopt, {});
}

}  // namespace detail

// The tree of a laid-out stream: each element is its own leaf (adjacent texts are not
// merged) and each SAnnPush..SAnnPop region one STAnn node. The whole stream is read,
// token by token, before anything is returned. An SFail raises the uncaught-failure
// panic as soon as it is read; an SAnnPop outside every region, or a region still
// open at the end, raises the not-fully-consumed panic. The walk keeps its own stack
// of open regions, so nesting depth does not consume the call stack.
template <class A>
[[nodiscard]] SimpleDocTree<A> treeForm(const Internal::SimpleDocStream<A>& s) {
  struct Open {
    std::optional<A> ann;
    std::vector<SimpleDocTree<A>> pieces;
  };
  std::vector<Open> open(1);  // open[0] collects the top-level pieces
  for (const auto* n = s.core().step();; n = n->tail.step()) {
    std::optional<SimpleDocTok<A>> tok = detail::readToken<A>(n->head);
    if (!tok) {
      if (open.size() > 1) Panic::panicInputNotFullyConsumed();
      return detail::wrap(std::move(open.front().pieces));
    }
    auto& pieces = open.back().pieces;
    switch (tok->kind) {
      case TokKind::TokEmpty: pieces.push_back(STEmpty<A>()); break;
      case TokKind::TokChar: pieces.push_back(STChar<A>(tok->ch)); break;
      case TokKind::TokText: pieces.push_back(STText<A>(tok->number, std::move(tok->text))); break;
      case TokKind::TokLine: pieces.push_back(STLine<A>(tok->number)); break;
      case TokKind::TokAnnPush: open.push_back(Open{std::move(tok->ann), {}}); break;
      case TokKind::TokAnnPop: {
        if (open.size() == 1) Panic::panicInputNotFullyConsumed();
        Open region = std::move(open.back());
        open.pop_back();
        open.back().pieces.push_back(
            STAnn<A>(std::move(*region.ann), detail::wrap(std::move(region.pieces))));
        break;
      }
    }
  }
}

// The output of a tree: text of each character, text and line break (the line feed,
// computed once per call, and then the indentation, the empty text when it is not
// positive), and decorate(a, output of the region) for each annotated region, the
// region's output handed over as an rvalue. Out is a monoid; the carried length of a
// text is not used.
template <support::IsMonoid Out, class A, class TextFn, class DecorateFn>
[[nodiscard]] Out renderSimplyDecorated(TextFn text, DecorateFn decorate,
                                        const SimpleDocTree<A>& tree) {
  std::optional<Out> lineFeed;
  return detail::foldUp<Out>(
      tree, [](const SimpleDocTree<A>&) {},
      [&](const SimpleDocTree<A>& t) -> Out {
        switch (t.kind) {
          case TreeKind::STChar: return text(Util::detail::characterText(t.ch));
          case TreeKind::STText: return text(t.text);
          case TreeKind::STLine:
            if (!lineFeed) lineFeed.emplace(text(std::string("\n")));
            return support::mappend(*lineFeed, Out(text(Internal::textSpaces(t.number))));
          default: return support::mempty<Out>();
        }
      },
      [&](const SimpleDocTree<A>& t, Out sub) -> Out { return decorate(*t.ann, std::move(sub)); },
      [](const SimpleDocTree<A>&, std::span<Out> parts) {
        if (parts.empty()) return support::mempty<Out>();
        Out out = std::move(parts.front());  // taken over, not copied
        for (std::size_t i = 1; i < parts.size(); ++i) Util::detail::appendTo(out, parts[i]);
        return out;
      });
}

// As renderSimplyDecorated, inside an applicative context FOut whose value type is a
// monoid: a line break is one call of text (the line feed and the indentation
// together), an empty node is pure of the empty output, and the pieces of an
// STConcat are combined with liftA2 in order, so their effects happen in tree order.
template <support::IsApplicative FOut, class A, class TextFn, class DecorateFn>
[[nodiscard]] FOut renderSimplyDecoratedA(TextFn text, DecorateFn decorate,
                                          const SimpleDocTree<A>& tree) {
  using Out = typename support::Applicative<FOut>::value_type;
  auto append = [](const Out& x, const Out& y) { return support::mappend(x, y); };
  return detail::foldUp<FOut>(
      tree, [](const SimpleDocTree<A>&) {},
      [&](const SimpleDocTree<A>& t) -> FOut {
        switch (t.kind) {
          case TreeKind::STChar: return text(Util::detail::characterText(t.ch));
          case TreeKind::STText: return text(t.text);
          case TreeKind::STLine: {
            std::string line("\n");
            line += Internal::textSpaces(t.number);
            return text(line);
          }
          default: return support::pure<FOut>(support::mempty<Out>());
        }
      },
      [&](const SimpleDocTree<A>& t, FOut sub) -> FOut { return decorate(*t.ann, std::move(sub)); },
      [&](const SimpleDocTree<A>&, std::span<FOut> parts) {
        FOut out = support::pure<FOut>(support::mempty<Out>());
        for (const FOut& p : parts) out = support::liftA2(append, out, p);
        return out;
      });
}

// The tree with each annotation a replaced by the annotations change(a), the first
// outermost; an empty list removes the node and leaves its subtree in its place.
// STConcat nodes are kept as they are, never merged. change is called in pre-order.
template <class A, class F, class B = typename std::invoke_result_t<F&, const A&>::value_type>
[[nodiscard]] SimpleDocTree<B> alterAnnotationsST(F change, const SimpleDocTree<A>& t) {
  std::vector<std::vector<B>> changed;  // the changes of the open STAnn nodes, innermost last
  return detail::foldUp<SimpleDocTree<B>>(
      t,
      [&](const SimpleDocTree<A>& n) {
        if (n.kind == TreeKind::STAnn) changed.push_back(change(*n.ann));
      },
      [](const SimpleDocTree<A>& n) { return detail::leafAs<B>(n); },
      [&](const SimpleDocTree<A>&, SimpleDocTree<B> sub) {
        std::vector<B> as = std::move(changed.back());
        changed.pop_back();
        for (auto it = as.rbegin(); it != as.rend(); ++it)
          sub = STAnn<B>(std::move(*it), std::move(sub));
        return sub;
      },
      [](const SimpleDocTree<A>&, std::span<SimpleDocTree<B>> xs) {
        return STConcat<B>(std::vector<SimpleDocTree<B>>(std::make_move_iterator(xs.begin()),
                                                         std::make_move_iterator(xs.end())));
      });
}

// Each annotation a replaced by g(a); the shape is kept.
template <class A, class G, class B = std::invoke_result_t<G&, const A&>>
[[nodiscard]] SimpleDocTree<B> reAnnotateST(G g, const SimpleDocTree<A>& t) {
  return alterAnnotationsST<A>([&g](const A& a) { return std::vector<B>{g(a)}; }, t);
}

// The tree without STAnn nodes, each replaced by its subtree; the result has any
// annotation type B.
template <class B = Internal::Void, class A>
[[nodiscard]] SimpleDocTree<B> unAnnotateST(const SimpleDocTree<A>& t) {
  return alterAnnotationsST<A>([](const A&) { return std::vector<B>{}; }, t);
}

}  // namespace Docwell::Render::Util::SimpleDocTree

// The text form: a constructor and its fields at precedence 11, separated by blanks,
// in parentheses at precedence 11 or more; STEmpty bare; an STConcat's list as
// [x,y] with its elements at precedence 0. Written from a work list of subtrees and
// closing texts, so deep trees need no deep call stack.
template <support::Showable A>
struct support::Show<Docwell::Render::Util::SimpleDocTree::SimpleDocTree<A>> {
  using Tree = Docwell::Render::Util::SimpleDocTree::SimpleDocTree<A>;
  using Kind = Docwell::Render::Util::SimpleDocTree::TreeKind;
  static void showsPrec(std::string& out, int prec, const Tree& root) {
    constexpr int arg = support::appArgPrec;
    struct Pending {
      const Tree* tree;  // written at prec when set,
      int prec;
      std::string_view text;  // else this text
    };
    std::vector<Pending> pending{{&root, prec, {}}};
    while (!pending.empty()) {
      const Pending p = pending.back();
      pending.pop_back();
      if (!p.tree) {
        out += p.text;
        continue;
      }
      const Tree& t = *p.tree;
      if (t.kind == Kind::STEmpty) {
        out += "STEmpty";
        continue;
      }
      const bool paren = p.prec >= arg;
      if (paren) out += '(';
      switch (t.kind) {
        case Kind::STEmpty: break;
        case Kind::STChar:
          out += "STChar ";
          support::showsPrec(out, arg, t.ch);
          break;
        case Kind::STText:
          out += "STText ";
          support::showsPrec(out, arg, t.number);
          out += ' ';
          support::showsPrec(out, arg, t.text);
          break;
        case Kind::STLine:
          out += "STLine ";
          support::showsPrec(out, arg, t.number);
          break;
        case Kind::STAnn:
          out += "STAnn ";
          support::showsPrec(out, arg, *t.ann);
          out += ' ';
          if (paren) pending.push_back({nullptr, 0, ")"});
          pending.push_back({&t.children.front(), arg, {}});
          continue;
        case Kind::STConcat:
          out += "STConcat [";
          pending.push_back({nullptr, 0, paren ? "])" : "]"});
          for (std::size_t i = t.children.size(); i-- > 0;) {
            pending.push_back({&t.children[i], 0, {}});
            if (i > 0) pending.push_back({nullptr, 0, ","});
          }
          continue;
      }
      if (paren) out += ')';
    }
  }
};

// The text form of a token, in the same way: TokEmpty and TokAnnPop bare, the others
// their constructor and fields.
template <support::Showable A>
struct support::Show<Docwell::Render::Util::SimpleDocTree::SimpleDocTok<A>> {
  using Tok = Docwell::Render::Util::SimpleDocTree::SimpleDocTok<A>;
  using Kind = Docwell::Render::Util::SimpleDocTree::TokKind;
  static void showsPrec(std::string& out, int prec, const Tok& t) {
    if (t.kind == Kind::TokEmpty || t.kind == Kind::TokAnnPop) {
      out += t.kind == Kind::TokEmpty ? "TokEmpty" : "TokAnnPop";
      return;
    }
    support::showParen(out, prec >= support::appArgPrec, [&](std::string&) {
      constexpr int arg = support::appArgPrec;
      switch (t.kind) {
        case Kind::TokChar:
          out += "TokChar ";
          support::showsPrec(out, arg, t.ch);
          break;
        case Kind::TokText:
          out += "TokText ";
          support::showsPrec(out, arg, t.number);
          out += ' ';
          support::showsPrec(out, arg, t.text);
          break;
        case Kind::TokLine:
          out += "TokLine ";
          support::showsPrec(out, arg, t.number);
          break;
        case Kind::TokAnnPush:
          out += "TokAnnPush ";
          support::showsPrec(out, arg, *t.ann);
          break;
        case Kind::TokEmpty:
        case Kind::TokAnnPop: break;
      }
    });
  }
};

#include "Docwell/Render/Util/parts/TreeFolds.hpp"
