// The JSON value model: construction with its checks (UTF-8, key order), iterative
// teardown and equality, and the scalar texts.
#include <algorithm>
#include <charconv>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "Chunks.hpp"
#include "Data/Jsonglow.hpp"
#include "Data/Scientific/Utils.hpp"
#include "Prefetch.hpp"
#include "ScalarText.hpp"
#include "TrustedBuild.hpp"
#include "support/FatalError.hpp"
#include "support/Utf8.hpp"

namespace Data::Jsonglow {

namespace detail {

// ---------------------------------------------------------------------------------------
// Teardown
//
// The last owner of a node takes it apart and handles the children it held in turn:
// a chain of a million nested arrays is freed in a loop. A child is fetched a few
// items before it is put aside and looked at (is this the last reference?) only when
// its turn comes, so the waits on the memory of all the children of a node overlap
// instead of following one another. Items are taken apart by their kind: a string or a
// number is destroyed, a child's reference is taken over, and nothing else needs its
// destructor.
// ---------------------------------------------------------------------------------------

namespace {

class Teardown {
 public:
  // Frees `n`, whose last reference the caller held, and every node only it reached.
  void run(const Node* n) noexcept {
    for (; n; n = next()) takeApart(n);
    if (chunk_) releaseChunk(chunk_, chunkFreed_);
  }

 private:
  // The next node put aside whose last reference was held, or null when none is left.
  const Node* next() noexcept {
    for (;;) {
      const Node* c;
      if (!spill_.empty()) {
        c = spill_.back();
        spill_.pop_back();
        prefetchAhead();
      } else if (waitingCount_ != 0) {
        c = waiting_[--waitingCount_];
        prefetchAhead();
      } else if (overflow_) {
        c = overflow_;
        overflow_ = c->teardownNext;
        return c;
      } else {
        return nullptr;
      }
      // A count of one is ours: nobody else can change it, so no atomic update.
      if (c->unique() || c->releaseIsLast()) return c;
    }
  }

  // Fetches the node a few places below the top of the waiting stack (the spill on
  // top of the room): the children of a wide node were fetched when put aside, long
  // before their turn.
  void prefetchAhead() const noexcept {
    const std::size_t d = prefetchDistance;
    if (spill_.size() >= d)
      prefetchNode(spill_[spill_.size() - d]);
    else if (waitingCount_ + spill_.size() >= d)
      prefetchNode(waiting_[waitingCount_ + spill_.size() - d]);
  }

  void takeApart(const Node* n) noexcept {
    if (n->shape == Node::Shape::Object) {
      auto* o = const_cast<ObjectNode*>(static_cast<const ObjectNode*>(n));
      const std::span<Member> items = o->items();
      for (std::size_t i = 0; i < items.size(); ++i) {
        // A long string's memory is read when it is freed, a child node's when it is
        // put aside: both fetched a few items ahead.
        // The items themselves twice as far ahead, so that their kinds are there then.
        if (i + 2 * prefetchDistance < items.size())
          prefetchKind(items[i + 2 * prefetchDistance].value);
        if (i + prefetchDistance < items.size()) {
          const Member& ahead = items[i + prefetchDistance];
          __builtin_prefetch(ahead.key.data());
          prefetchBody(ahead.value);
        }
        std::destroy_at(&items[i].key);
        takeApart(items[i].value);
      }
      freeBlock(o);
    } else {
      auto* a = const_cast<ArrayNode*>(static_cast<const ArrayNode*>(n));
      const std::span<Value> items = a->items();
      for (std::size_t i = 0; i < items.size(); ++i) {
        if (i + 2 * prefetchDistance < items.size()) prefetchKind(items[i + 2 * prefetchDistance]);
        if (i + prefetchDistance < items.size()) prefetchBody(items[i + prefetchDistance]);
        takeApart(items[i]);
      }
      freeBlock(a);
    }
  }
  // Destroys a node whose items are gone and frees its block. Nodes are mostly freed
  // several in a row from one chunk: the chunk's count is given back once for them.
  template <class B>
  void freeBlock(B* b) noexcept {
    const bool carved = b->carved;
    b->~B();
    if (!carved) {
      ::operator delete(b);
      return;
    }
    Chunk* const c = chunkOf(b);
    if (c != chunk_) {
      if (chunk_) releaseChunk(chunk_, chunkFreed_);
      chunk_ = c;
      chunkFreed_ = 0;
    }
    ++chunkFreed_;
  }
  // Ends the value's part in its node, whose memory is then freed without its
  // destructor.
  void takeApart(Value& v) noexcept {
    auto& rep = TrustedBuild::rep(v);
    switch (rep.index()) {
      case 0: putAside(std::get<0>(rep).release()); return;
      case 1: putAside(std::get<1>(rep).release()); return;
      case 2: std::destroy_at(&std::get<2>(rep)); return;
      case 3: std::destroy_at(&std::get<3>(rep)); return;
      default: return;
    }
  }
  void putAside(const Node* c) noexcept {
    if (!c) return;
    prefetchNode(c);
    if (waitingCount_ < waitingCapacity) {
      waiting_[waitingCount_++] = c;
      return;
    }
    try {
      spill_.push_back(c);
    } catch (...) {
      // Out of memory: looked at on the spot, and threaded through the node if ours.
      if (c->unique() || c->releaseIsLast()) {
        c->teardownNext = overflow_;
        overflow_ = c;
      }
    }
  }
  // The line that holds the value's kind, its last byte.
  static void prefetchKind(const Value& v) noexcept {
    __builtin_prefetch(reinterpret_cast<const char*>(&v) + sizeof(Value) - 1);
  }
  static constexpr std::size_t waitingCapacity = 256;
  // Children whose reference was held, not looked at yet.
  const Node* waiting_[waitingCapacity];
  std::size_t waitingCount_ = 0;
  std::vector<const Node*> spill_;  // the same, past the room above
  // Children found to be ours when no memory was left to wait.
  const Node* overflow_ = nullptr;
  // The chunk of the last carved node freed, and how many of its nodes were freed
  // since its count was last given back.
  Chunk* chunk_ = nullptr;
  std::uint32_t chunkFreed_ = 0;
};

}  // namespace

void freeBlock(void* block, bool carved) noexcept {
  if (carved)
    releaseChunk(chunkOf(block), 1);
  else
    ::operator delete(block);
}

void destroyNode(const Node* root) noexcept {
  Teardown t;  // not value-initialised: the waiting room needs no zeros
  t.run(root);
}

// ---------------------------------------------------------------------------------------
// UTF-8
// ---------------------------------------------------------------------------------------

void raiseInvalidUtf8(const char* operation, std::string_view text) {
  const std::size_t at = support::firstInvalidUtf8(text).value_or(text.size());
  throw support::FatalError(std::string("Data.Jsonglow.") + operation + ": invalid UTF-8 at byte " +
                            std::to_string(at));
}

}  // namespace detail

// ---------------------------------------------------------------------------------------
// Construction
// ---------------------------------------------------------------------------------------

Value Value::Object(std::vector<Member> members) {
  for (const Member& m : members)
    if (!support::isValidUtf8(m.key)) detail::raiseInvalidUtf8("Value.Object", m.key);
  return detail::TrustedBuild::object(std::move(members));
}

namespace detail {

Value TrustedBuild::object(std::vector<Member> members) {
  auto strictlyAscending = [&] {
    for (std::size_t i = 1; i < members.size(); ++i)
      if (!(members[i - 1].key < members[i].key)) return false;
    return true;
  };
  if (!strictlyAscending()) {
    // Stable, so among equal keys the one given last ends last; keep that one. Most
    // objects are small: they are sorted in place, without the merge sort's buffer.
    auto less = [](const Member& a, const Member& b) { return a.key < b.key; };
    if (members.size() <= 16) {
      for (std::size_t i = 1; i < members.size(); ++i) {
        if (!less(members[i], members[i - 1])) continue;
        Member m = std::move(members[i]);
        std::size_t j = i;
        for (; j > 0 && less(m, members[j - 1]); --j) members[j] = std::move(members[j - 1]);
        members[j] = std::move(m);
      }
    } else {
      std::stable_sort(members.begin(), members.end(), less);
    }
    std::size_t kept = 0;
    for (std::size_t i = 0; i < members.size(); ++i) {
      if (i + 1 < members.size() && members[i + 1].key == members[i].key) continue;
      if (kept != i) members[kept] = std::move(members[i]);
      ++kept;
    }
    members.erase(members.begin() + static_cast<std::ptrdiff_t>(kept), members.end());
  }
  return sortedObject(std::move(members));
}

Value TrustedBuild::sortedObject(std::vector<Member> members) {
  if (members.empty()) return adopt(static_cast<ObjectNode*>(nullptr));
  ObjectNode* body = ObjectNode::allocate(members.size());
  for (Member& m : members) body->emplace(std::move(m));
  return adopt(body);
}

}  // namespace detail

Value Value::Array(std::vector<Value> elements) {
  if (elements.empty())
    return detail::TrustedBuild::adopt(static_cast<detail::ArrayNode*>(nullptr));
  detail::ArrayNode* body = detail::ArrayNode::allocate(elements.size());
  for (Value& e : elements) body->emplace(std::move(e));
  return detail::TrustedBuild::adopt(body);
}

Value Value::String(std::string text) {
  if (!support::isValidUtf8(text)) detail::raiseInvalidUtf8("Value.String", text);
  return detail::TrustedBuild::string(std::move(text));
}

// ---------------------------------------------------------------------------------------
// Access
// ---------------------------------------------------------------------------------------

namespace {
[[noreturn]] void notA(const char* accessor, const char* kind) {
  throw support::FatalError(std::string("Data.Jsonglow.Value.") + accessor + ": not " + kind);
}
}  // namespace

std::span<const Member> Value::asObject() const {
  const auto* o = std::get_if<0>(&rep_);
  if (!o) notA("asObject", "an object");
  if (!*o) return {};
  return (*o)->items();
}

std::span<const Value> Value::asArray() const {
  const auto* a = std::get_if<1>(&rep_);
  if (!a) notA("asArray", "an array");
  if (!*a) return {};
  return (*a)->items();
}

const std::string& Value::asString() const {
  const auto* s = std::get_if<2>(&rep_);
  if (!s) notA("asString", "a string");
  return *s;
}

const Data::Scientific::Scientific& Value::asNumber() const {
  const auto* x = std::get_if<3>(&rep_);
  if (!x) notA("asNumber", "a number");
  return *x;
}

bool Value::asBool() const {
  const auto* b = std::get_if<4>(&rep_);
  if (!b) notA("asBool", "a boolean");
  return *b;
}

// ---------------------------------------------------------------------------------------
// Equality
//
// Pairs of compounds still to compare wait on an explicit stack, so depth costs heap.
// A shared node equals itself without a look inside.
// ---------------------------------------------------------------------------------------

bool operator==(const Value& a, const Value& b) {
  std::vector<std::pair<const Value*, const Value*>> pending{{&a, &b}};
  while (!pending.empty()) {
    auto [x, y] = pending.back();
    pending.pop_back();
    if (x->kind() != y->kind()) return false;
    switch (x->kind()) {
      case Value::Kind::Object: {
        if (x->node() == y->node()) break;
        auto xs = x->asObject(), ys = y->asObject();
        if (xs.size() != ys.size()) return false;
        for (std::size_t i = 0; i < xs.size(); ++i) {
          if (xs[i].key != ys[i].key) return false;
          pending.emplace_back(&xs[i].value, &ys[i].value);
        }
        break;
      }
      case Value::Kind::Array: {
        if (x->node() == y->node()) break;
        auto xs = x->asArray(), ys = y->asArray();
        if (xs.size() != ys.size()) return false;
        for (std::size_t i = 0; i < xs.size(); ++i) pending.emplace_back(&xs[i], &ys[i]);
        break;
      }
      case Value::Kind::String:
        if (x->asString() != y->asString()) return false;
        break;
      case Value::Kind::Number:
        if (!(x->asNumber() == y->asNumber())) return false;
        break;
      case Value::Kind::Bool:
        if (x->asBool() != y->asBool()) return false;
        break;
      case Value::Kind::Null: break;
    }
  }
  return true;
}

// ---------------------------------------------------------------------------------------
// Scalar texts
// ---------------------------------------------------------------------------------------

void encodeString(std::string& out, std::string_view text) {
  const std::size_t before = out.size();
  out.resize(before + detail::maxQuotedSize(text.size()));
  char* end = detail::quoteInto(out.data() + before, text);
  out.resize(static_cast<std::size_t>(end - out.data()));
}

void encodeNumber(std::string& out, const Data::Scientific::Scientific& x) {
  const std::int64_t e = x.base10Exponent();
  if (e < 0 && x.hasSmallCoefficient() && x.smallCoefficient() != 0) {
    char buf[detail::maxSmallDecimalSize];
    out.append(buf, detail::smallDecimalInto(buf, x.smallCoefficient(), e));
    return;
  }
  if (e < 0) {
    out +=
        Data::Scientific::formatScientific(Data::Scientific::FloatFormat::Generic, std::nullopt, x);
    return;
  }
  if (x.coefficientSign() == 0) {
    out.push_back('0');
    return;
  }
  char buf[48];
  if (x.hasSmallCoefficient() && e <= 18) {
    // |c| < 2^63 and 10^e <= 10^18: the product fits 128 bits.
    const std::int64_t c = x.smallCoefficient();
    if (e == 0) {
      out.append(buf, detail::integerInto(buf, c));
      return;
    }
    __int128 v = static_cast<__int128>(c) * static_cast<std::int64_t>(detail::powersOfTen[e]);
    const bool negative = v < 0;
    unsigned __int128 m =
        negative ? -static_cast<unsigned __int128>(v) : static_cast<unsigned __int128>(v);
    char* p = buf + sizeof buf;
    do {
      *--p = static_cast<char>('0' + static_cast<int>(m % 10));
      m /= 10;
    } while (m != 0);
    if (negative) *--p = '-';
    out.append(p, buf + sizeof buf);
    return;
  }
  const mpz_class v = x.coefficient() * Data::Scientific::Utils::magnitude(e);
  out += v.get_str();
}

}  // namespace Data::Jsonglow
