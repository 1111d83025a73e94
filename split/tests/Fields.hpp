// Helpers shared by the split tests: lists from vectors, fields read back into vectors,
// and running one splitter through both engines.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "Data/List/Split/Internals.hpp"

namespace split_test {

using namespace Data::List::Split::Internals;
using Fields = std::vector<std::vector<int>>;

template <class T>
LazyList<T> L(std::vector<T> xs) {
  return LazyList<T>::fromVector(std::move(xs));
}

template <class T>
std::vector<std::vector<T>> toVectors(const LazyList<LazyList<T>>& fields) {
  std::vector<std::vector<T>> out;
  for (const LazyList<T>& f : fields) out.push_back(f.toVector());
  return out;
}

// The fields of xs under s from the eager engine, checked against the lazy one.
template <class T>
std::vector<std::vector<T>> splitBoth(const Splitter<T>& s, const std::vector<T>& xs) {
  auto eager = split(s, xs);
  EXPECT_EQ(toVectors(split(s, L(xs))), eager) << "lazy and eager engines disagree";
  return eager;
}

// One operation as a vector-form and a lazy-form function of the same input, for tables
// that check both: BOTH(splitOn({0}, xs)).
using EagerRun = std::function<Fields(const std::vector<int>&)>;
using LazyRun = std::function<LazyList<LazyList<int>>(const LazyList<int>&)>;
#define BOTH(call)                                                       \
  split_test::EagerRun([](const std::vector<int>& xs) { return call; }), \
      split_test::LazyRun([](const LazyList<int>& xs) { return call; })

// An endless input 1, 2, 3, ... that counts how many elements have been read.
struct Counting {
  std::shared_ptr<int> pulls = std::make_shared<int>(0);
  LazyList<int> list() const {
    return LazyList<int>::unfold(1, [p = pulls](int n) {
      ++*p;
      return std::optional<std::pair<int, int>>(std::in_place, n, n + 1);
    });
  }
};

}  // namespace split_test
