// docwell/tests/OwnProcess.hpp: runs a check in a child process, so that a fault the
// check provokes (a use after free under the sanitizers, an exhausted stack) fails that
// one test instead of ending the whole test program.
#pragma once

#include <gtest/gtest.h>
#include <pthread.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <functional>
#include <string>

namespace docwell_test {

// Runs f on a thread whose stack is the default 8 MiB, whatever the limit of the
// shell that started the tests, and returns what f returned ("raised: " and the
// message when it raised).
inline std::string onDefaultStack(const std::function<std::string()>& f) {
  struct Job {
    const std::function<std::string()>* f;
    std::string result;
  } job{&f, {}};
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  pthread_attr_setstacksize(&attr, std::size_t{8} << 20);
  pthread_t thread;
  const int started = pthread_create(
      &thread, &attr,
      [](void* p) -> void* {
        auto* j = static_cast<Job*>(p);
        try {
          j->result = (*j->f)();
        } catch (const std::exception& e) {
          j->result = std::string("raised: ") + e.what();
        }
        return nullptr;
      },
      &job);
  pthread_attr_destroy(&attr);
  if (started != 0) return "(no thread)";
  pthread_join(thread, nullptr);
  return job.result;
}

}  // namespace docwell_test

// Expects f() (run in a child process, on the default stack) to return `expected`; a
// child that crashes, raises or returns something else fails the test, and what it
// returned is in the failure message.
#define DOCWELL_EXPECT_IN_OWN_PROCESS(f, expected)                                   \
  EXPECT_EXIT(                                                                       \
      {                                                                              \
        const std::string got_ = docwell_test::onDefaultStack(f);                    \
        const bool same_ = got_ == (expected);                                       \
        if (!same_) std::fprintf(stderr, "got: %s\n", got_.substr(0, 200).c_str()); \
        std::fflush(stderr);                                                         \
        std::_Exit(same_ ? 0 : 1);                                                   \
      },                                                                             \
      ::testing::ExitedWithCode(0), "")
