// Docwell/Render/Util/parts/UniqueParser.hpp: UniqueParser, a parser with at most one
// result, and its combinators (part of module Docwell.Render.Util.SimpleDocTree;
// include <Docwell/Render/Util/SimpleDocTree.hpp>).
//
// Names: `<$` is replace, `<*>` is ap, `*>` / `<*` are thenRight / thenLeft, `>>=` is
// bind, `>>` is then, the choice `<|>` is operator|. Each combinator fails when a
// parser it runs fails, except the choice and many.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "support/Capabilities.hpp"

namespace Docwell::Render::Util::SimpleDocTree {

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

// c in place of p's result, at the state p left.
template <class S, class A, class C>
[[nodiscard]] UniqueParser<S, C> replace(C c, UniqueParser<S, A> p) {
  return fmap([c = std::move(c)](A&&) { return c; }, std::move(p));
}

// p, then q from the state p left; f of both results at the state q left.
template <class S, class A, class B, class F, class C = std::invoke_result_t<F&, A, B>>
[[nodiscard]] UniqueParser<S, C> liftA2(F f, UniqueParser<S, A> p, UniqueParser<S, B> q) {
  return UniqueParser<S, C>(
      [f = std::move(f), p = std::move(p), q = std::move(q)](const S& s) mutable {
        auto x = p.runParser()(s);
        if (!x) return std::optional<std::pair<C, S>>();
        auto y = q.runParser()(x->second);
        if (!y) return std::optional<std::pair<C, S>>();
        return std::optional<std::pair<C, S>>(
            std::in_place, f(std::move(x->first), std::move(y->first)), std::move(y->second));
      });
}

// The function pf gives applied to the value px gives from the state pf left.
template <class S, class F, class A>
[[nodiscard]] auto ap(UniqueParser<S, F> pf, UniqueParser<S, A> px) {
  return liftA2([](F&& f, A&& x) { return f(std::move(x)); }, std::move(pf), std::move(px));
}

// p, then q; q's result.
template <class S, class A, class B>
[[nodiscard]] UniqueParser<S, B> thenRight(UniqueParser<S, A> p, UniqueParser<S, B> q) {
  return liftA2([](A&&, B&& y) { return std::move(y); }, std::move(p), std::move(q));
}

// p, then q; p's result.
template <class S, class A, class B>
[[nodiscard]] UniqueParser<S, A> thenLeft(UniqueParser<S, A> p, UniqueParser<S, B> q) {
  return liftA2([](A&& x, B&&) { return std::move(x); }, std::move(p), std::move(q));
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

// The monadic sequencing: as thenRight.
template <class S, class A, class B>
[[nodiscard]] UniqueParser<S, B> then(UniqueParser<S, A> p, UniqueParser<S, B> q) {
  return thenRight(std::move(p), std::move(q));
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

}  // namespace Docwell::Render::Util::SimpleDocTree

// The parser as a support functor and applicative, so generic traversals can run in it.
template <class S, class A>
struct support::Functor<Docwell::Render::Util::SimpleDocTree::UniqueParser<S, A>> {
  template <class F>
  static auto fmap(F f, const Docwell::Render::Util::SimpleDocTree::UniqueParser<S, A>& p) {
    return Docwell::Render::Util::SimpleDocTree::fmap(
        [f = std::move(f)](A&& x) -> support::detail::ResultOf<F, A> { return std::invoke(f, x); },
        p);
  }
};
template <class S, class A>
struct support::Applicative<Docwell::Render::Util::SimpleDocTree::UniqueParser<S, A>>
    : support::Functor<Docwell::Render::Util::SimpleDocTree::UniqueParser<S, A>> {
  using value_type = A;
  template <class B>
  using rebind = Docwell::Render::Util::SimpleDocTree::UniqueParser<S, B>;

  template <class B>
  static rebind<B> pure(B b) {
    return Docwell::Render::Util::SimpleDocTree::pure<S>(std::move(b));
  }
  template <class F, class B>
  static auto liftA2(F f, const rebind<A>& p, const rebind<B>& q) {
    return Docwell::Render::Util::SimpleDocTree::liftA2(
        [f = std::move(f)](A&& x, B&& y) -> support::detail::ResultOf<F, A, B> {
          return std::invoke(f, x, y);
        },
        p, q);
  }
};
