// The pieces of start-up that need no display: the invoke key, the context
// thread and fatal reports.
#include <gtest/gtest.h>
#include <pthread.h>

#include <cerrno>
#include <fstream>
#include <set>

#include "sash/app/context_thread.hpp"
#include "sash/app/fatal.hpp"
#include "sash/app/invoke_key.hpp"
#include "sash/util/z85.hpp"

namespace sash {
namespace {

TEST(InvokeKey, TwentyZ85CharactersOfSixteenRandomBytes) {
  std::set<std::string> keys;
  for (int i = 0; i < 50; ++i) {
    auto key = draw_invoke_key();
    ASSERT_TRUE(key.ok());
    // Z85 turns four bytes into five characters, so 16 bytes give 20.
    EXPECT_EQ(key->size(), 20u);
    auto bytes = z85_decode(*key);
    ASSERT_TRUE(bytes);
    EXPECT_EQ(bytes->size(), 16u);
    keys.insert(*key);
  }
  EXPECT_EQ(keys.size(), 50u);  // 128 random bits do not repeat
}

TEST(InvokeKey, EncodesExactlyTheBytesTheSourceGives) {
  // The source fills whatever span it is handed. Eight bytes repeated over a 16-byte span encode
  // to the same ten characters twice.
  auto key = draw_invoke_key([](std::span<std::uint8_t> out) -> Result<void> {
    const std::uint8_t hello[] = {0x86, 0x4F, 0xD2, 0x6F, 0xB5, 0x59, 0xF7, 0x5B};
    for (std::size_t i = 0; i < out.size(); ++i) out[i] = hello[i % 8];
    return {};
  });
  ASSERT_TRUE(key.ok());
  EXPECT_EQ(*key, "HelloWorldHelloWorld");
}

TEST(InvokeKey, ASourceThatFailsGivesItsError) {
  auto key = draw_invoke_key([](std::span<std::uint8_t>) -> Result<void> { return fail("no entropy"); });
  ASSERT_FALSE(key.ok());
  EXPECT_EQ(key.error(), "no entropy");
}

TEST(ContextThread, RunsOnANamedThreadWithTheRequestedStack) {
  std::string comm, name;
  std::size_t stack = 0;
  // The outer result says whether the thread started, the optional inside it whether the build
  // gave a value. The lambda writes to locals of this test by reference, so the checks below rely
  // on the call returning after the build has run.
  auto built = run_on_build_thread<int>(kContextThreadName, kContextThreadStack, [&]() -> Result<int> {
    pthread_attr_t attr;
    pthread_getattr_np(pthread_self(), &attr);
    pthread_attr_getstacksize(&attr, &stack);
    pthread_attr_destroy(&attr);
    std::getline(std::ifstream("/proc/thread-self/comm"), comm);
    name = current_thread_name();
    return 42;
  });
  ASSERT_TRUE(built.ok());
  EXPECT_EQ(built->value(), 42);
  EXPECT_EQ(stack, 8u * 1024 * 1024);
  EXPECT_EQ(name, "generated sash context creation");
  EXPECT_EQ(comm, "generated sash ");  // the system keeps 15 bytes
}

TEST(ContextThread, AThreadThatCannotStartGivesTheSystemError) {
  // The last argument replaces the function that starts the thread. It returns EAGAIN, which is 11
  // on Linux, and uses neither the 1024-byte stack size nor the build function.
  auto built = run_on_build_thread<int>("x", 1024, [] { return Result<int>(1); },
                                        [](void* (*)(void*), void*, std::size_t) { return EAGAIN; });
  ASSERT_FALSE(built.ok());
  EXPECT_EQ(built.error(), "Resource temporarily unavailable (os error 11)");
}

TEST(ContextThreadDeathTest, AFailedBuildReportsFromItsOwnThreadAndGivesNothing) {
  // The statement runs in a child process. Status 7 means that the thread started and its build
  // gave no value, and 1 means anything else. _Exit leaves without running exit handlers or static
  // destructors.
  EXPECT_EXIT(
      {
        auto built = run_on_build_thread<int>("builder thread", 1 << 20, [] { return Result<int>(fail("broken")); });
        std::_Exit(built.ok() && !built->has_value() ? 7 : 1);
      },
      testing::ExitedWithCode(7), "thread 'builder thread' panicked at .*:[0-9]+:[0-9]+:\nbroken\n");
}

TEST(FatalDeathTest, WritesOneReportAndEndsWithStatus101) {
  // The anchors make the pattern cover the whole error output, so a second report would fail the
  // test. The location has to be in this file, where fatal is called.
  EXPECT_EXIT(
      {
        set_current_thread_name("main");
        fatal("Failed to setup app: no window");
      },
      testing::ExitedWithCode(101), "^thread 'main' panicked at .*startup_pieces_test.cpp:[0-9]+:[0-9]+:\nFailed to setup app: no window\n$");
}

}  // namespace
}  // namespace sash
