// The Windows windows' tests: one desktop and one Wine prefix for the whole
// run, made before the first test (not for listing them) and ended after
// the last.
#include <gtest/gtest.h>

#include "winedesktop.h"

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  if (!testing::GTEST_FLAG(list_tests)) {
    // A failure to start fails every test with its reason (WineWindowTest).
    corvane::test::Desktop().Start(CORVANE_WINE_WINDOW_PREFIX);
  }
  return RUN_ALL_TESTS();
}
