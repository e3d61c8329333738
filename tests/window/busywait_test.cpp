// The worker behind a busy window: its result, and an exception that leaves
// the work, come back to the caller's thread.
#include "busywait.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <stdexcept>
#include <thread>

namespace corvane {
namespace {

TEST(BusyWaitTest, ReturnsTheWorksResultFromAnotherThread) {
  const std::thread::id caller = std::this_thread::get_id();
  std::thread::id worker;
  EXPECT_TRUE(RunWhileBusy([&] {
    worker = std::this_thread::get_id();
    return true;
  }));
  EXPECT_NE(worker, caller);
  EXPECT_FALSE(RunWhileBusy([] { return false; }));
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST(BusyWaitTest, AnExceptionFromTheWorkIsThrownToTheCallerWithTheCursorBack) {
  EXPECT_THROW(RunWhileBusy([]() -> bool { throw std::runtime_error("port gone"); }),
               std::runtime_error);
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  // The window goes on: the next piece of work runs as usual.
  EXPECT_TRUE(RunWhileBusy([] { return true; }));
}

}  // namespace
}  // namespace corvane
