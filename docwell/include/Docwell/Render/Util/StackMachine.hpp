// Docwell/Render/Util/StackMachine.hpp: module Docwell.Render.Util.StackMachine, a
// computation that carries a stack of styles and accumulates output, for writing
// renderers that mark annotated regions; and a ready-made stream renderer that calls
// a caller's functions for text and for the start and end of each region.
// Page: docs/docwell.md.
//
//   using namespace Docwell::Render::Util::StackMachine;
//   auto m = then(pushStyle<std::string>(bold), writeOutput<Style>(std::string("x")));
//   auto [out, stack] = execStackMachine({}, m);   // out "x", stack {bold}
//
// Names: `<$` is replace, `<*>` is ap, `*>` / `<*` are thenRight / thenLeft, `>>=` is
// bind, `>>` is then.
//
// A style stack is a std::vector whose back is the top, so push, pop and peek take
// constant time.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "Docwell/Internal.hpp"
#include "Docwell/Render/Util/Panic.hpp"
#include "Docwell/Render/Util/parts/Append.hpp"
#include "support/Capabilities.hpp"
#include "support/Unit.hpp"
#include "support/Utf8.hpp"

namespace Docwell::Render::Util::StackMachine {

// One step: from the style stack to the result, the output written, and the new stack.
template <class Out, class Style, class R = support::Unit>
class StackMachine {
 public:
  using Stack = std::vector<Style>;
  using Step = std::function<std::tuple<R, Out, Stack>(Stack)>;

  explicit StackMachine(Step step) : step_(std::move(step)) {}

  // Runs the machine once from `stack`. A machine holds no state of its own, so it
  // may be run any number of times.
  [[nodiscard]] std::tuple<R, Out, Stack> run(Stack stack) const { return step_(std::move(stack)); }

 private:
  Step step_;
};

// Runs m from `stack`; gives its output and final stack (the result is dropped).
template <class Out, class Style, class R>
[[nodiscard]] std::pair<Out, std::vector<Style>> execStackMachine(
    std::vector<Style> stack, const StackMachine<Out, Style, R>& m) {
  auto [r, out, final] = m.run(std::move(stack));
  (void)r;
  return {std::move(out), std::move(final)};
}

template <support::IsMonoid Out, class Style>
[[nodiscard]] StackMachine<Out, Style> pushStyle(Style s) {
  return StackMachine<Out, Style>([s = std::move(s)](std::vector<Style> st) {
    st.push_back(s);
    return std::tuple{support::Unit{}, support::mempty<Out>(), std::move(st)};
  });
}

// The top style, removed; an empty stack raises the popped-empty panic.
template <support::IsMonoid Out, class Style>
[[nodiscard]] StackMachine<Out, Style, Style> unsafePopStyle() {
  return StackMachine<Out, Style, Style>([](std::vector<Style> st) {
    if (st.empty()) Panic::panicPoppedEmpty();
    Style top = std::move(st.back());
    st.pop_back();
    return std::tuple{std::move(top), support::mempty<Out>(), std::move(st)};
  });
}

// The top style, left in place; an empty stack raises the peeked-empty panic.
template <support::IsMonoid Out, class Style>
[[nodiscard]] StackMachine<Out, Style, Style> unsafePeekStyle() {
  return StackMachine<Out, Style, Style>([](std::vector<Style> st) {
    if (st.empty()) Panic::panicPeekedEmpty();
    Style top = st.back();
    return std::tuple{std::move(top), support::mempty<Out>(), std::move(st)};
  });
}

template <class Style, class Out>
[[nodiscard]] StackMachine<Out, Style> writeOutput(Out w) {
  return StackMachine<Out, Style>([w = std::move(w)](std::vector<Style> st) {
    return std::tuple{support::Unit{}, w, std::move(st)};
  });
}

template <support::IsMonoid Out, class Style, class R>
[[nodiscard]] StackMachine<Out, Style, R> pure(R x) {
  return StackMachine<Out, Style, R>([x = std::move(x)](std::vector<Style> st) {
    return std::tuple{x, support::mempty<Out>(), std::move(st)};
  });
}

// f applied to the result; output and stack as m left them.
template <class Out, class Style, class R, class F, class R2 = std::invoke_result_t<F&, R>>
[[nodiscard]] StackMachine<Out, Style, R2> fmap(F f, StackMachine<Out, Style, R> m) {
  return StackMachine<Out, Style, R2>(
      [f = std::move(f), m = std::move(m)](std::vector<Style> st) mutable {
        auto [x, w, s1] = m.run(std::move(st));
        return std::tuple{f(std::move(x)), std::move(w), std::move(s1)};
      });
}

// x in place of m's result; output and stack as m left them (`<$`).
template <class Out, class Style, class R, class X>
[[nodiscard]] StackMachine<Out, Style, X> replace(X x, StackMachine<Out, Style, R> m) {
  return fmap([x = std::move(x)](R&&) { return x; }, std::move(m));
}

// Runs m, then k(result) from the stack m left; the outputs are combined at once.
template <support::IsMonoid Out, class Style, class R, class K,
          class M2 = std::invoke_result_t<K&, R>>
[[nodiscard]] M2 bind(StackMachine<Out, Style, R> m, K k) {
  return M2([m = std::move(m), k = std::move(k)](std::vector<Style> st) mutable {
    auto [x, w1, s1] = m.run(std::move(st));
    auto [y, w2, s2] = k(std::move(x)).run(std::move(s1));
    return std::tuple{std::move(y), support::mappend(w1, w2), std::move(s2)};
  });
}

// Runs m1, then m2 from the stack m1 left; f of both results, the outputs combined at
// once.
template <support::IsMonoid Out, class Style, class R1, class R2, class F,
          class R = std::invoke_result_t<F&, R1, R2>>
[[nodiscard]] StackMachine<Out, Style, R> liftA2(F f, StackMachine<Out, Style, R1> m1,
                                                 StackMachine<Out, Style, R2> m2) {
  return StackMachine<Out, Style, R>(
      [f = std::move(f), m1 = std::move(m1), m2 = std::move(m2)](std::vector<Style> st) mutable {
        auto [x, w1, s1] = m1.run(std::move(st));
        auto [y, w2, s2] = m2.run(std::move(s1));
        return std::tuple{f(std::move(x), std::move(y)), support::mappend(w1, w2), std::move(s2)};
      });
}

// Runs mf, then mx; mf's result (a function) applied to mx's (`<*>`).
template <support::IsMonoid Out, class Style, class F, class X>
[[nodiscard]] auto ap(StackMachine<Out, Style, F> mf, StackMachine<Out, Style, X> mx) {
  return liftA2([](F&& f, X&& x) { return f(std::move(x)); }, std::move(mf), std::move(mx));
}

// Runs m1, then m2; m2's result (`*>`).
template <support::IsMonoid Out, class Style, class R1, class R2>
[[nodiscard]] StackMachine<Out, Style, R2> thenRight(StackMachine<Out, Style, R1> m1,
                                                     StackMachine<Out, Style, R2> m2) {
  return liftA2([](R1&&, R2&& y) { return std::move(y); }, std::move(m1), std::move(m2));
}

// Runs m1, then m2; m1's result (`<*`).
template <support::IsMonoid Out, class Style, class R1, class R2>
[[nodiscard]] StackMachine<Out, Style, R1> thenLeft(StackMachine<Out, Style, R1> m1,
                                                    StackMachine<Out, Style, R2> m2) {
  return liftA2([](R1&& x, R2&&) { return std::move(x); }, std::move(m1), std::move(m2));
}

// The monadic sequencing (`>>`): as thenRight.
template <support::IsMonoid Out, class Style, class R1, class R2>
[[nodiscard]] StackMachine<Out, Style, R2> then(StackMachine<Out, Style, R1> m1,
                                                StackMachine<Out, Style, R2> m2) {
  return thenRight(std::move(m1), std::move(m2));
}

namespace detail {

// Walks s with a stack of open regions, combining into acc the piece of each element:
// character(c), text(t), line(indentation), push(a) at a region's start and pop(a) at
// its end. SFail, a stray SAnnPop and the end inside a region raise their panics.
template <class A, class Acc, class Combine, class CharFn, class TextFn, class LineFn, class PushFn,
          class PopFn>
Acc renderStreamWith(const Internal::SimpleDocStream<A>& s, Acc acc, Combine combine,
                     CharFn character, TextFn text, LineFn line, PushFn push, PopFn pop) {
  using Internal::core::StreamKind;
  std::vector<A> open;
  for (const auto* n = s.core().step();; n = n->tail.step()) {
    const Internal::core::Element& e = n->head;
    switch (e.kind) {
      case StreamKind::SFail: Panic::panicUncaughtFail();
      case StreamKind::SEmpty:
        if (!open.empty()) Panic::panicInputNotFullyConsumed();
        return acc;
      case StreamKind::SChar: acc = combine(std::move(acc), character(e.ch)); break;
      case StreamKind::SText: acc = combine(std::move(acc), text(e.text->text)); break;
      case StreamKind::SLine: acc = combine(std::move(acc), line(e.number)); break;
      case StreamKind::SAnnPush:
        open.push_back(Internal::annotationIn<A>(*e.ann));
        acc = combine(std::move(acc), push(open.back()));
        break;
      case StreamKind::SAnnPop: {
        if (open.empty()) Panic::panicUnpairedPop();
        A a = std::move(open.back());
        open.pop_back();
        acc = combine(std::move(acc), pop(a));
        break;
      }
    }
  }
}

}  // namespace detail

// The output of a laid-out stream: text of each character, text and line break (the
// line feed, computed once per call, and then the indentation, the empty text when it
// is not positive), push(a) where a region annotated a starts and pop(a) where it
// ends. The carried length of a text is not used. An SFail raises the
// uncaught-failure panic, an SAnnPop with no region open the unpaired-pop panic, and
// the end of the stream inside a region the not-fully-consumed panic.
template <support::IsMonoid Out, class A, class TextFn, class PushFn, class PopFn>
[[nodiscard]] Out renderSimplyDecorated(TextFn text, PushFn push, PopFn pop,
                                        const Internal::SimpleDocStream<A>& s) {
  auto wrapText = [&](const std::string& t) -> Out { return text(t); };
  auto wrapPush = [&](const A& a) -> Out { return push(a); };
  auto wrapPop = [&](const A& a) -> Out { return pop(a); };
  std::optional<Out> lineFeed;
  return detail::renderStreamWith<A>(
      s, support::mempty<Out>(),
      [](Out acc, const Out& piece) {
        Util::detail::appendTo(acc, piece);
        return acc;
      },
      [&](char32_t ch) { return wrapText(Util::detail::characterText(ch)); }, wrapText,
      [&](std::int64_t i) {
        if (!lineFeed) lineFeed = wrapText(std::string("\n"));
        return support::mappend(*lineFeed, wrapText(Internal::textSpaces(i)));
      },
      wrapPush, wrapPop);
}

// As renderSimplyDecorated, inside an applicative context FOut (whose value type is a
// monoid): the pieces are combined with liftA2 of the monoid's append, so their
// effects happen in stream order; the end of a stream with no region open gives
// pure of the empty output. The panics are those of renderSimplyDecorated.
template <support::IsApplicative FOut, class A, class TextFn, class PushFn, class PopFn>
[[nodiscard]] FOut renderSimplyDecoratedA(TextFn text, PushFn push, PopFn pop,
                                          const Internal::SimpleDocStream<A>& s) {
  using Out = typename support::Applicative<FOut>::value_type;
  auto append = [](const Out& x, const Out& y) { return support::mappend(x, y); };
  auto wrapText = [&](const std::string& t) -> FOut { return text(t); };
  auto wrapPush = [&](const A& a) -> FOut { return push(a); };
  auto wrapPop = [&](const A& a) -> FOut { return pop(a); };
  std::optional<FOut> lineFeed;
  return detail::renderStreamWith<A>(
      s, support::pure<FOut>(support::mempty<Out>()),
      [&](FOut acc, const FOut& piece) { return support::liftA2(append, acc, piece); },
      [&](char32_t ch) { return wrapText(Util::detail::characterText(ch)); }, wrapText,
      [&](std::int64_t i) {
        if (!lineFeed) lineFeed = wrapText(std::string("\n"));
        return support::liftA2(append, *lineFeed, wrapText(Internal::textSpaces(i)));
      },
      wrapPush, wrapPop);
}

}  // namespace Docwell::Render::Util::StackMachine

// The machine as a support functor and, for a monoid output, applicative.
template <class Out, class Style, class R>
struct support::Functor<Docwell::Render::Util::StackMachine::StackMachine<Out, Style, R>> {
  template <class F>
  static auto fmap(F f, const Docwell::Render::Util::StackMachine::StackMachine<Out, Style, R>& m) {
    return Docwell::Render::Util::StackMachine::fmap(
        [f = std::move(f)](R&& x) -> support::detail::ResultOf<F, R> { return std::invoke(f, x); },
        m);
  }
};
template <support::IsMonoid Out, class Style, class R>
struct support::Applicative<Docwell::Render::Util::StackMachine::StackMachine<Out, Style, R>>
    : support::Functor<Docwell::Render::Util::StackMachine::StackMachine<Out, Style, R>> {
  using value_type = R;
  template <class B>
  using rebind = Docwell::Render::Util::StackMachine::StackMachine<Out, Style, B>;

  template <class B>
  static rebind<B> pure(B b) {
    return Docwell::Render::Util::StackMachine::pure<Out, Style>(std::move(b));
  }
  template <class F, class B>
  static auto liftA2(F f, const rebind<R>& m1, const rebind<B>& m2) {
    return Docwell::Render::Util::StackMachine::liftA2(
        [f = std::move(f)](R&& x, B&& y) -> support::detail::ResultOf<F, R, B> {
          return std::invoke(f, x, y);
        },
        m1, m2);
  }
};
