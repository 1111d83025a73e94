// Data/Zipmesh/Internal/parts/Stream.hpp: step-function streams and bundles, and their
// alignment and zip steppers, in a stepping context given as a parameter.
//
// A stepping context M is a type with
//   template <class X> using Action = ...;   what a step yields in M
//   static Action<X> pure(X x);
//   static Action<Y> bind(Action<X> m, K k);  k(x) gives an Action<Y>
// IdentityContext (Action<X> = X) is the pure one vector alignment runs in.
//
// A Stream<M, A, S, F> is a start state and a step function F from S to
// M::Action<Step<A, S>>: Yield (an element and the next state), Skip (the next state)
// or Done. Nothing runs until a consumer asks for the next step, so aligning and
// zipping work on unbounded streams.
//
// alignWith(f, a, b): the stepper's state is (a's state, b's state, a buffered element
// of a, whether a has finished). With nothing buffered and a not finished it steps a
// (every element of a costs one Skip); otherwise it steps b: Yield y emits f(These x y)
// or f(That y); Done with x buffered emits f(This x) and keeps b's state where it said
// Done, so b is stepped again there once per further element of a and must keep
// answering Done; Done with a finished ends. Each output element is a deferred
// application of f; its These value is formed when f runs.
//
// zip(a, b): state (a's state, b's state, a buffered element); steps a, then b; ends
// when either ends, dropping an element of a already taken.
//
// nil: streams and bundles of one context and element type differ by their state and
// step function types, so Align is given for the erased forms AnyStream<M, A> and
// AnyBundle<M, A> (eraseStream, eraseBundle make them from any stream or bundle);
// operations whose first argument is erased give erased results, so folds of
// alignments (crosswalk into streams) keep one type. nilStream<M, A>() and
// nilBundle<M, A>() are the unerased empty ones.
//
// A Bundle is an element stream, a chunk stream (each chunk a length and a writer that
// stores that many elements into a vector builder), an optional ready vector and a
// SizeHint. The bundle operations read only the element streams of their arguments.
//
// Size hints: Exact n, Max n (at most n) or Unknown.
//   larger (the length of an alignment, the maximum):
//     Exact a, Exact b -> Exact max(a, b)      Exact or Max with Max -> Max max(a, b)
//     Unknown with anything -> Unknown
//   smaller (the length of a zip, the minimum):
//     Exact a, Exact b -> Exact min(a, b)      Exact or Max with Max -> Max min(a, b)
//     Unknown with Exact b or Max b -> Max b   Unknown with Unknown -> Unknown
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <tuple>
#include <type_traits>
#include <utility>

#include "Control/Monad/Primitive.hpp"
#include "Data/Zipmesh/Internal/parts/Classes.hpp"
#include "support/Lazy.hpp"
#include "support/Unit.hpp"
#include "support/Vector.hpp"

namespace Data::Zipmesh::Internal {

// The pure stepping context: a step's result is the value itself.
struct IdentityContext {
  template <class X>
  using Action = X;
  template <class X>
  static X pure(X x) {
    return x;
  }
  template <class X, class K>
  static auto bind(X m, K k) {
    return k(std::move(m));
  }
};

// One step of a stream.
template <class A, class S>
struct Step {
  enum class Kind : unsigned char { Yield, Skip, Done };
  Kind kind = Kind::Done;
  std::optional<A> element;
  std::optional<S> state;

  [[nodiscard]] static Step Yield(A a, S s) { return {Kind::Yield, std::move(a), std::move(s)}; }
  [[nodiscard]] static Step Skip(S s) { return {Kind::Skip, std::nullopt, std::move(s)}; }
  [[nodiscard]] static Step Done() { return {}; }
  [[nodiscard]] bool isYield() const noexcept { return kind == Kind::Yield; }
  [[nodiscard]] bool isSkip() const noexcept { return kind == Kind::Skip; }
  [[nodiscard]] bool isDone() const noexcept { return kind == Kind::Done; }
};

template <class M, class A, class S, class F>
struct Stream {
  using context = M;
  using element_type = A;
  using value_type = A;
  using state_type = S;
  F step;
  S start;
};

template <class M, class A, class S, class F>
[[nodiscard]] Stream<M, A, S, F> makeStream(F step, S start) {
  return {std::move(step), std::move(start)};
}

// The stream with no elements: unit state, Done at once.
template <class M, class A>
[[nodiscard]] auto nilStream() {
  return makeStream<M, A>(
      [](const support::Unit&) { return M::pure(Step<A, support::Unit>::Done()); },
      support::Unit{});
}

// ---------------------------------------------------------------------------
// Erased streams: one type per context and element
// ---------------------------------------------------------------------------

// The state of an erased stream: the stream's own state, shared and read-only.
using AnyState = std::shared_ptr<const void>;
template <class M, class A>
using AnyStep = std::function<typename M::template Action<Step<A, AnyState>>(const AnyState&)>;

// A stream whose state and step function types are erased, so that streams of one
// context and element type have one type: the type the Align instance needs for nil,
// and that a fold of alignments (crosswalk into streams) keeps. Each step costs one
// call through std::function and one allocation for the next state.
template <class M, class A>
using AnyStream = Stream<M, A, AnyState, AnyStep<M, A>>;

template <class T>
struct IsAnyStream : std::false_type {};
template <class M, class A>
struct IsAnyStream<Stream<M, A, AnyState, AnyStep<M, A>>> : std::true_type {};

// s as an erased stream, stepping as s steps.
template <class M, class A, class S, class F>
[[nodiscard]] AnyStream<M, A> eraseStream(Stream<M, A, S, F> s) {
  if constexpr (IsAnyStream<Stream<M, A, S, F>>::value) {
    return s;
  } else {
    const auto box = [](S st) -> AnyState { return std::make_shared<const S>(std::move(st)); };
    AnyStep<M, A> step = [f = std::move(s.step), box](const AnyState& st) {
      return M::bind(f(*static_cast<const S*>(st.get())), [box](Step<A, S> r) {
        switch (r.kind) {
          case Step<A, S>::Kind::Yield:
            return M::pure(
                Step<A, AnyState>::Yield(std::move(*r.element), box(std::move(*r.state))));
          case Step<A, S>::Kind::Skip:
            return M::pure(Step<A, AnyState>::Skip(box(std::move(*r.state))));
          default: return M::pure(Step<A, AnyState>::Done());
        }
      });
    };
    return {std::move(step), box(std::move(s.start))};
  }
}

struct SizeHint {
  enum class Kind : unsigned char { Exact, Max, Unknown };
  Kind kind = Kind::Unknown;
  std::int64_t n = 0;

  [[nodiscard]] static SizeHint Exact(std::int64_t n) { return {Kind::Exact, n}; }
  [[nodiscard]] static SizeHint Max(std::int64_t n) { return {Kind::Max, n}; }
  [[nodiscard]] static SizeHint Unknown() { return {}; }
  bool operator==(const SizeHint&) const = default;
};

[[nodiscard]] inline SizeHint larger(SizeHint a, SizeHint b) {
  using K = SizeHint::Kind;
  if (a.kind == K::Unknown || b.kind == K::Unknown) return SizeHint::Unknown();
  if (a.kind == K::Exact && b.kind == K::Exact) return SizeHint::Exact(std::max(a.n, b.n));
  return SizeHint::Max(std::max(a.n, b.n));
}
[[nodiscard]] inline SizeHint smaller(SizeHint a, SizeHint b) {
  using K = SizeHint::Kind;
  if (a.kind == K::Unknown && b.kind == K::Unknown) return SizeHint::Unknown();
  if (a.kind == K::Unknown) return SizeHint::Max(b.n);
  if (b.kind == K::Unknown) return SizeHint::Max(a.n);
  if (a.kind == K::Exact && b.kind == K::Exact) return SizeHint::Exact(std::min(a.n, b.n));
  return SizeHint::Max(std::min(a.n, b.n));
}

// A run of `length` elements a bundle hands to a vector builder. write(builder, at)
// stores them from slot `at`, each store run as one strict state action.
template <class A>
struct Chunk {
  std::int64_t length = 1;
  A element;

  template <class S, class Builder>
  void write(Builder& builder, std::int64_t at) const {
    namespace P = Control::Monad::Primitive;
    auto store = P::Prim<P::ST<S>>::primitive([&](P::Token<S>) {
      builder.write(at, element);
      return support::Unit{};
    });
    (void)store(P::Token<S>{});
  }
};

template <class M, class A, class Elements, class Chunks>
struct Bundle {
  using value_type = A;
  Elements elements;
  Chunks chunks;
  std::optional<support::Vector<A>> ready;
  SizeHint size;
};

// The chunk stream of an element stream: one one-element chunk per element, with the
// same states and steps.
template <class Str>
[[nodiscard]] auto chunksOf(const Str& s) {
  using M = typename Str::context;
  using A = typename Str::element_type;
  using S = typename Str::state_type;
  return makeStream<M, Chunk<A>>(
      [step = s.step](const S& st) {
        return M::bind(step(st), [](Step<A, S> r) {
          switch (r.kind) {
            case Step<A, S>::Kind::Yield:
              return M::pure(Step<Chunk<A>, S>::Yield(Chunk<A>{1, std::move(*r.element)},
                                                      std::move(*r.state)));
            case Step<A, S>::Kind::Skip:
              return M::pure(Step<Chunk<A>, S>::Skip(std::move(*r.state)));
            default: return M::pure(Step<Chunk<A>, S>::Done());
          }
        });
      },
      s.start);
}

template <class M, class A, class Elements>
[[nodiscard]] auto makeBundle(Elements elements, SizeHint size) {
  auto chunks = chunksOf(elements);
  return Bundle<M, A, Elements, decltype(chunks)>{std::move(elements), std::move(chunks),
                                                  std::nullopt, size};
}

namespace detail {

// The result of an operation whose first argument is of type Str: erased when Str is.
template <class Str, class R>
[[nodiscard]] auto erasedLike(R r) {
  if constexpr (IsAnyStream<Str>::value)
    return eraseStream(std::move(r));
  else
    return r;
}

// f of a These built, when f runs, from the stored elements: both cells give These,
// one gives This (Which == 0) or That (Which == 1); the sides may differ in type.
template <class T, int Which, class G, class... Cells>
auto deferThese(const G& g, const Cells&... cells) {
  return Lazy<CallResult<G, T>>::defer([g, cells...]() mutable {
    if constexpr (sizeof...(Cells) == 2)
      return call(g, T::These_(cells...));
    else if constexpr (Which == 0)
      return call(g, T::This(cells...));
    else
      return call(g, T::That(cells...));
  });
}

}  // namespace detail

// The alignment stepper over a and b (see the top of this file).
template <class G, class M, class A, class SA, class FA, class B, class SB, class FB>
[[nodiscard]] auto alignStreamWith(G g, const Stream<M, A, SA, FA>& a,
                                   const Stream<M, B, SB, FB>& b) {
  using T = These<UnlazyT<A>, UnlazyT<B>>;
  using C = Lazy<detail::CallResult<G, T>>;
  using St = std::tuple<SA, SB, std::optional<A>, bool>;
  using Out = Step<C, St>;
  auto step = [g, sa = a.step, sb = b.step](const St& st) {
    // Named copies rather than structured bindings, which older compilers cannot capture.
    const SA& pa = std::get<0>(st);
    const SB& pb = std::get<1>(st);
    const std::optional<A>& buffered = std::get<2>(st);
    const bool finished = std::get<3>(st);
    if (!buffered && !finished) {
      return M::bind(sa(pa), [pa, pb](Step<A, SA> r) {
        switch (r.kind) {
          case Step<A, SA>::Kind::Yield:
            return M::pure(Out::Skip(St(std::move(*r.state), pb, std::move(r.element), false)));
          case Step<A, SA>::Kind::Skip:
            return M::pure(Out::Skip(St(std::move(*r.state), pb, std::nullopt, false)));
          default: return M::pure(Out::Skip(St(pa, pb, std::nullopt, true)));
        }
      });
    }
    return M::bind(sb(pb), [g, pa, pb, buffered, finished](Step<B, SB> r) {
      switch (r.kind) {
        case Step<B, SB>::Kind::Yield: {
          auto y = detail::cellOf(*r.element);
          C out = buffered ? detail::deferThese<T, 2>(g, detail::cellOf(*buffered), y)
                           : detail::deferThese<T, 1>(g, y);
          return M::pure(
              Out::Yield(std::move(out), St(pa, std::move(*r.state), std::nullopt, finished)));
        }
        case Step<B, SB>::Kind::Skip:
          return M::pure(Out::Skip(St(pa, std::move(*r.state), buffered, finished)));
        default:
          if (buffered)
            return M::pure(Out::Yield(detail::deferThese<T, 0>(g, detail::cellOf(*buffered)),
                                      St(pa, pb, std::nullopt, false)));
          return M::pure(Out::Done());
      }
    });
  };
  return makeStream<M, C>(std::move(step), St(a.start, b.start, std::nullopt, false));
}

// The zip stepper over a and b, emitting pairs of the elements as stored.
template <class M, class A, class SA, class FA, class B, class SB, class FB>
[[nodiscard]] auto zipStream(const Stream<M, A, SA, FA>& a, const Stream<M, B, SB, FB>& b) {
  using P = std::pair<A, B>;
  using St = std::tuple<SA, SB, std::optional<A>>;
  using Out = Step<P, St>;
  auto step = [sa = a.step, sb = b.step](const St& st) {
    const SA& pa = std::get<0>(st);
    const SB& pb = std::get<1>(st);
    const std::optional<A>& buffered = std::get<2>(st);
    if (!buffered) {
      return M::bind(sa(pa), [pb](Step<A, SA> r) {
        switch (r.kind) {
          case Step<A, SA>::Kind::Yield:
            return M::pure(Out::Skip(St(std::move(*r.state), pb, std::move(r.element))));
          case Step<A, SA>::Kind::Skip:
            return M::pure(Out::Skip(St(std::move(*r.state), pb, std::nullopt)));
          default: return M::pure(Out::Done());
        }
      });
    }
    return M::bind(sb(pb), [pa, buffered](Step<B, SB> r) {
      switch (r.kind) {
        case Step<B, SB>::Kind::Yield:
          return M::pure(Out::Yield(P(*buffered, std::move(*r.element)),
                                    St(pa, std::move(*r.state), std::nullopt)));
        case Step<B, SB>::Kind::Skip:
          return M::pure(Out::Skip(St(pa, std::move(*r.state), buffered)));
        default: return M::pure(Out::Done());
      }
    });
  };
  return makeStream<M, P>(std::move(step), St(a.start, b.start, std::nullopt));
}

// g over every element of s, each application deferred.
template <class G, class M, class A, class S, class F>
[[nodiscard]] auto mapStream(G g, const Stream<M, A, S, F>& s) {
  using C = Lazy<detail::CallResult<G, A>>;
  return makeStream<M, C>(
      [g, step = s.step](const S& st) {
        return M::bind(step(st), [g](Step<A, S> r) {
          if (r.isYield())
            return M::pure(
                Step<C, S>::Yield(detail::deferCall(g, *r.element), std::move(*r.state)));
          if (r.isSkip()) return M::pure(Step<C, S>::Skip(std::move(*r.state)));
          return M::pure(Step<C, S>::Done());
        });
      },
      s.start);
}

// The instances. An erased first stream (AnyStream) gives erased results, so that an
// erased stream's alignments keep one type; Align (nil) is for erased streams only.
template <class M, class A, class S, class F>
struct Zipmesh<Stream<M, A, S, F>> {
  template <class G, class B, class SB, class FB>
  static auto alignWith(G g, const Stream<M, A, S, F>& a, const Stream<M, B, SB, FB>& b) {
    return detail::erasedLike<Stream<M, A, S, F>>(alignStreamWith(std::move(g), a, b));
  }
};
template <class M, class A>
struct Align<AnyStream<M, A>> {
  static AnyStream<M, A> nil() { return eraseStream(nilStream<M, A>()); }
};
template <class M, class A, class S, class F>
struct Zip<Stream<M, A, S, F>> {
  template <class B, class SB, class FB>
  static auto zip(const Stream<M, A, S, F>& a, const Stream<M, B, SB, FB>& b) {
    return detail::erasedLike<Stream<M, A, S, F>>(zipStream(a, b));
  }
  template <class G, class B, class SB, class FB>
  static auto zipWith(G g, const Stream<M, A, S, F>& a, const Stream<M, B, SB, FB>& b) {
    return detail::erasedLike<Stream<M, A, S, F>>(
        mapStream(detail::OnComponents<G>{std::move(g)}, zipStream(a, b)));
  }
};

// A bundle whose element and chunk streams are erased.
template <class M, class A>
using AnyBundle = Bundle<M, A, AnyStream<M, A>, AnyStream<M, Chunk<A>>>;

template <class M, class A, class E, class C>
[[nodiscard]] AnyBundle<M, A> eraseBundle(Bundle<M, A, E, C> b) {
  return {eraseStream(std::move(b.elements)), eraseStream(std::move(b.chunks)), std::move(b.ready),
          b.size};
}

namespace detail {

// A new bundle of the element stream `elements`, erased when `First` is.
template <class First, class M, class R, class Elements>
[[nodiscard]] auto bundleLike(Elements elements, SizeHint size) {
  auto made = makeBundle<M, R>(std::move(elements), size);
  if constexpr (std::is_same_v<First, AnyBundle<M, typename First::value_type>>)
    return eraseBundle(std::move(made));
  else
    return made;
}

}  // namespace detail

template <class M, class A, class E, class C>
struct Zipmesh<Bundle<M, A, E, C>> {
  template <class G, class B, class EB, class CB>
  static auto alignWith(G g, const Bundle<M, A, E, C>& a, const Bundle<M, B, EB, CB>& b) {
    auto elements = alignStreamWith(std::move(g), a.elements, b.elements);
    using R = typename decltype(elements)::element_type;
    return detail::bundleLike<Bundle<M, A, E, C>, M, R>(std::move(elements),
                                                        larger(a.size, b.size));
  }
};
template <class M, class A, class E, class C>
struct Zip<Bundle<M, A, E, C>> {
  template <class B, class EB, class CB>
  static auto zip(const Bundle<M, A, E, C>& a, const Bundle<M, B, EB, CB>& b) {
    auto elements = zipStream(a.elements, b.elements);
    return detail::bundleLike<Bundle<M, A, E, C>, M, std::pair<A, B>>(std::move(elements),
                                                                      smaller(a.size, b.size));
  }
  template <class G, class B, class EB, class CB>
  static auto zipWith(G g, const Bundle<M, A, E, C>& a, const Bundle<M, B, EB, CB>& b) {
    auto elements =
        mapStream(detail::OnComponents<G>{std::move(g)}, zipStream(a.elements, b.elements));
    using R = typename decltype(elements)::element_type;
    return detail::bundleLike<Bundle<M, A, E, C>, M, R>(std::move(elements),
                                                        smaller(a.size, b.size));
  }
};

// The bundle with no elements: both streams Done at once, exact size 0.
template <class M, class A>
[[nodiscard]] auto nilBundle() {
  return makeBundle<M, A>(nilStream<M, A>(), SizeHint::Exact(0));
}
template <class M, class A>
struct Align<AnyBundle<M, A>> {
  static AnyBundle<M, A> nil() { return eraseBundle(nilBundle<M, A>()); }
};

}  // namespace Data::Zipmesh::Internal

// fmap over a stream or a bundle: each new element a deferred application of f.
template <class M, class A, class S, class F>
struct support::Functor<Data::Zipmesh::Internal::Stream<M, A, S, F>> {
  template <class G>
  static auto fmap(G g, const Data::Zipmesh::Internal::Stream<M, A, S, F>& s) {
    return Data::Zipmesh::Internal::mapStream(std::move(g), s);
  }
};
template <class M, class A, class E, class C>
struct support::Functor<Data::Zipmesh::Internal::Bundle<M, A, E, C>> {
  template <class G>
  static auto fmap(G g, const Data::Zipmesh::Internal::Bundle<M, A, E, C>& b) {
    auto elements = Data::Zipmesh::Internal::mapStream(std::move(g), b.elements);
    using R = typename decltype(elements)::element_type;
    return Data::Zipmesh::Internal::makeBundle<M, R>(std::move(elements), b.size);
  }
};
