// Docwell/Render/Util/SimpleDocTree.hpp: module Docwell.Render.Util.SimpleDocTree, a
// laid-out stream as a tree in which every annotated region is one node, the
// conversion treeForm, a renderer over the tree and the annotation maps.
// Page: docs/docwell.md.
//
//   using namespace Docwell::Render::Util::SimpleDocTree;
//   SimpleDocTree<Html> t = treeForm(layoutPretty(defaultLayoutOptions(), doc));
//   std::string out = renderSimplyDecorated<std::string>(
//       [](const std::string& s) { return s; },
//       [](const Html& a, std::string inner) { return open(a) + inner + close(a); }, t);
#pragma once

#include <algorithm>
#include <compare>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "Docwell/Internal.hpp"
#include "Docwell/Render/Util/Panic.hpp"
#include "Docwell/Render/Util/parts/Append.hpp"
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
  SimpleDocTree(const SimpleDocTree&) = default;
  SimpleDocTree(SimpleDocTree&&) noexcept = default;
  SimpleDocTree& operator=(const SimpleDocTree&) = default;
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
    return x.kind == y.kind && x.ch == y.ch && x.number == y.number && x.text == y.text &&
           x.ann == y.ann && x.children == y.children;
  }
  // Constructor order first (STEmpty < STChar < STText < STLine < STAnn < STConcat),
  // then the fields left to right: an STText's length before its text, an STAnn's
  // annotation before its subtree; lists element by element, a proper prefix first.
  friend std::weak_ordering operator<=>(const SimpleDocTree& x, const SimpleDocTree& y) {
    if (x.kind != y.kind) return x.kind <=> y.kind;
    switch (x.kind) {
      case TreeKind::STEmpty: break;
      case TreeKind::STChar: return x.ch <=> y.ch;
      case TreeKind::STText:
        if (const auto c = x.number <=> y.number; c != 0) return c;
        return x.text <=> y.text;
      case TreeKind::STLine: return x.number <=> y.number;
      case TreeKind::STAnn:
        if (const auto c = std::compare_weak_order_fallback(*x.ann, *y.ann); c != 0) return c;
        return x.children.front() <=> y.children.front();
      case TreeKind::STConcat:
        return std::lexicographical_compare_three_way(x.children.begin(), x.children.end(),
                                                      y.children.begin(), y.children.end());
    }
    return std::weak_ordering::equivalent;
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

namespace detail {
// No pieces give STEmpty, one piece is itself, more are an STConcat.
template <class A>
SimpleDocTree<A> wrap(std::vector<SimpleDocTree<A>> pieces) {
  if (pieces.empty()) return STEmpty<A>();
  if (pieces.size() == 1) return std::move(pieces.front());
  return STConcat<A>(std::move(pieces));
}
}  // namespace detail

// A parser over states S with at most one result: runParser() gives the function from
// a state to the result and the remaining state, or nothing when it fails. A failed
// parser leaves its caller holding the state it started from.
template <class S, class A>
class UniqueParser {
 public:
  using Result = std::optional<std::pair<A, S>>;
  using Fn = std::function<Result(const S&)>;

  explicit UniqueParser(Fn f) : f_(std::move(f)) {}
  [[nodiscard]] const Fn& runParser() const noexcept { return f_; }

 private:
  Fn f_;
};

// Succeeds with x without consuming.
template <class S, class A>
[[nodiscard]] UniqueParser<S, A> pure(A x) {
  return UniqueParser<S, A>([x = std::move(x)](const S& s) {
    return std::optional<std::pair<A, S>>(std::in_place, x, s);
  });
}

// Fails on every input (the choice's identity).
template <class S, class A>
[[nodiscard]] UniqueParser<S, A> empty() {
  return UniqueParser<S, A>([](const S&) { return std::optional<std::pair<A, S>>(); });
}

// Fails on every input; the message is ignored.
template <class S, class A>
[[nodiscard]] UniqueParser<S, A> fail(const std::string&) {
  return empty<S, A>();
}

template <class S, class A, class F, class B = std::invoke_result_t<F&, A>>
[[nodiscard]] UniqueParser<S, B> fmap(F f, UniqueParser<S, A> p) {
  return UniqueParser<S, B>([f = std::move(f), p = std::move(p)](const S& s) mutable {
    auto r = p.runParser()(s);
    if (!r) return std::optional<std::pair<B, S>>();
    return std::optional<std::pair<B, S>>(std::in_place, f(std::move(r->first)),
                                          std::move(r->second));
  });
}

// p, then the parser k(result of p) from the state p left.
template <class S, class A, class K, class P = std::invoke_result_t<K&, A>>
[[nodiscard]] P bind(UniqueParser<S, A> p, K k) {
  return P([p = std::move(p), k = std::move(k)](const S& s) mutable -> typename P::Result {
    auto r = p.runParser()(s);
    if (!r) return std::nullopt;
    return k(std::move(r->first)).runParser()(r->second);
  });
}

// p run on s; when it fails, q run on the same s.
template <class S, class A>
[[nodiscard]] UniqueParser<S, A> operator|(UniqueParser<S, A> p, UniqueParser<S, A> q) {
  return UniqueParser<S, A>([p = std::move(p), q = std::move(q)](const S& s) {
    auto r = p.runParser()(s);
    return r ? r : q.runParser()(s);
  });
}

// p run again and again until it fails: all its results in order and the state after
// the last success. Never fails.
template <class S, class A>
[[nodiscard]] UniqueParser<S, std::vector<A>> many(UniqueParser<S, A> p) {
  return UniqueParser<S, std::vector<A>>([p = std::move(p)](const S& s) {
    std::vector<A> xs;
    S at = s;
    while (auto r = p.runParser()(at)) {
      xs.push_back(std::move(r->first));
      at = std::move(r->second);
    }
    return std::optional<std::pair<std::vector<A>, S>>(std::in_place, std::move(xs), std::move(at));
  });
}

// As many, but fails when the first run of p fails.
template <class S, class A>
[[nodiscard]] UniqueParser<S, std::vector<A>> some(UniqueParser<S, A> p) {
  return UniqueParser<S, std::vector<A>>(
      [m = many(p)](const S& s) -> std::optional<std::pair<std::vector<A>, S>> {
        auto r = m.runParser()(s);
        if (r->first.empty()) return std::nullopt;
        return r;
      });
}

// The tree of a laid-out stream: each element is its own leaf (adjacent texts are not
// merged) and each SAnnPush..SAnnPop region one STAnn node. The whole stream is read
// before anything is returned. An SFail raises the uncaught-failure panic as soon as
// it is read; an SAnnPop outside every region, or a region still open at the end,
// raises the not-fully-consumed panic. The walk keeps its own stack of open regions,
// so nesting depth does not consume the call stack.
template <class A>
[[nodiscard]] SimpleDocTree<A> treeForm(const Internal::SimpleDocStream<A>& s) {
  using Internal::core::StreamKind;
  struct Open {
    std::optional<A> ann;
    std::vector<SimpleDocTree<A>> pieces;
  };
  std::vector<Open> open(1);  // open[0] collects the top-level pieces
  for (const auto* n = s.core().step();; n = n->tail.step()) {
    const Internal::core::Element& e = n->head;
    auto& pieces = open.back().pieces;
    switch (e.kind) {
      case StreamKind::SFail: Panic::panicUncaughtFail();
      case StreamKind::SEmpty:
        if (open.size() > 1) Panic::panicInputNotFullyConsumed();
        return detail::wrap(std::move(open.front().pieces));
      case StreamKind::SChar: pieces.push_back(STChar<A>(e.ch)); break;
      case StreamKind::SText: pieces.push_back(STText<A>(e.number, e.text->text)); break;
      case StreamKind::SLine: pieces.push_back(STLine<A>(e.number)); break;
      case StreamKind::SAnnPush: open.push_back(Open{Internal::annotationIn<A>(*e.ann), {}}); break;
      case StreamKind::SAnnPop: {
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

// The output of a tree: text of each character, text and line break (the line feed
// and the indentation are two calls, the second with the empty text when the
// indentation is not positive), and decorate(a, output of the region) for each
// annotated region. Out is a monoid; the carried length of a text is not used.
template <support::IsMonoid Out, class A, class TextFn, class DecorateFn>
[[nodiscard]] Out renderSimplyDecorated(TextFn text, DecorateFn decorate,
                                        const SimpleDocTree<A>& tree) {
  const Out lineFeed = text(std::string("\n"));
  auto go = [&](const auto& self, const SimpleDocTree<A>& t) -> Out {
    switch (t.kind) {
      case TreeKind::STEmpty: return support::mempty<Out>();
      case TreeKind::STChar: {
        std::string c;
        support::appendUtf8(c, Internal::core::textCharacter(t.ch));
        return text(c);
      }
      case TreeKind::STText: return text(t.text);
      case TreeKind::STLine:
        return support::mappend(lineFeed, text(Internal::textSpaces(t.number)));
      case TreeKind::STAnn: return decorate(*t.ann, self(self, t.children.front()));
      case TreeKind::STConcat: break;
    }
    Out out = support::mempty<Out>();
    for (const auto& c : t.children) Util::detail::appendTo(out, self(self, c));
    return out;
  };
  return go(go, tree);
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
  auto go = [&](const auto& self, const SimpleDocTree<A>& t) -> FOut {
    switch (t.kind) {
      case TreeKind::STEmpty: return support::pure<FOut>(support::mempty<Out>());
      case TreeKind::STChar: {
        std::string c;
        support::appendUtf8(c, Internal::core::textCharacter(t.ch));
        return text(c);
      }
      case TreeKind::STText: return text(t.text);
      case TreeKind::STLine: return text("\n" + Internal::textSpaces(t.number));
      case TreeKind::STAnn: return decorate(*t.ann, self(self, t.children.front()));
      case TreeKind::STConcat: break;
    }
    FOut out = support::pure<FOut>(support::mempty<Out>());
    for (const auto& c : t.children) out = support::liftA2(append, out, self(self, c));
    return out;
  };
  return go(go, tree);
}

// The tree with each annotation a replaced by the annotations change(a), the first
// outermost; an empty list removes the node and leaves its subtree in its place.
// STConcat nodes are kept as they are, never merged.
template <class A, class F, class B = typename std::invoke_result_t<F&, const A&>::value_type>
[[nodiscard]] SimpleDocTree<B> alterAnnotationsST(F change, const SimpleDocTree<A>& t) {
  switch (t.kind) {
    case TreeKind::STEmpty: return STEmpty<B>();
    case TreeKind::STChar: return STChar<B>(t.ch);
    case TreeKind::STText: return STText<B>(t.number, t.text);
    case TreeKind::STLine: return STLine<B>(t.number);
    case TreeKind::STAnn: {
      const std::vector<B> as = change(*t.ann);
      SimpleDocTree<B> sub = alterAnnotationsST<A, F&, B>(change, t.children.front());
      for (auto it = as.rbegin(); it != as.rend(); ++it) sub = STAnn<B>(*it, std::move(sub));
      return sub;
    }
    case TreeKind::STConcat: break;
  }
  std::vector<SimpleDocTree<B>> xs;
  xs.reserve(t.children.size());
  for (const auto& c : t.children) xs.push_back(alterAnnotationsST<A, F&, B>(change, c));
  return STConcat<B>(std::move(xs));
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
// [x,y] with its elements at precedence 0.
template <support::Showable A>
struct support::Show<Docwell::Render::Util::SimpleDocTree::SimpleDocTree<A>> {
  using Tree = Docwell::Render::Util::SimpleDocTree::SimpleDocTree<A>;
  using Kind = Docwell::Render::Util::SimpleDocTree::TreeKind;
  static void showsPrec(std::string& out, int prec, const Tree& t) {
    if (t.kind == Kind::STEmpty) {
      out += "STEmpty";
      return;
    }
    support::showParen(out, prec >= support::appArgPrec, [&](std::string&) {
      constexpr int arg = support::appArgPrec;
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
          showsPrec(out, arg, t.children.front());
          break;
        case Kind::STConcat:
          out += "STConcat [";
          for (std::size_t i = 0; i < t.children.size(); ++i) {
            if (i) out += ',';
            showsPrec(out, 0, t.children[i]);
          }
          out += ']';
          break;
      }
    });
  }
};
