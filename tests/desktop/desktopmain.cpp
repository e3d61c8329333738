// Main of the desktop tests: a private X11 desktop (Xvfb and openbox) for
// the whole run and one QApplication on it, with the per-user folders in a
// temporary place. Listing the tests needs neither.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTemporaryDir>
#include <cstdio>

#include "desktoptesting.h"

namespace corvane::test {
namespace {
X11Session* g_desktop = nullptr;
}  // namespace

const X11Session& Desktop() {
  return *g_desktop;
}

}  // namespace corvane::test

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  if (GTEST_FLAG_GET(list_tests)) return RUN_ALL_TESTS();

  QTemporaryDir home;
  if (!home.isValid()) return 1;
  qputenv("XDG_CONFIG_HOME", home.filePath(QStringLiteral("config")).toLocal8Bit());
  qputenv("XDG_RUNTIME_DIR", home.path().toLocal8Bit());
  corvane::test::X11Session desktop;
  if (!desktop.Start()) {
    std::fprintf(stderr, "no X11 desktop for the tests: %s\n", desktop.Error().c_str());
    return 1;
  }
  corvane::test::g_desktop = &desktop;
  // Whatever the caller chose (scripts/test runs everything offscreen).
  qputenv("QT_QPA_PLATFORM", "xcb");
  QApplication app(argc, argv);
  return RUN_ALL_TESTS();
}
