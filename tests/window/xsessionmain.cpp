// Main of the window tests that run on a real display: Xvfb with openbox
// (support/xsession.h), Qt's xcb platform, real message boxes, the per-user
// directories in a temporary place. Each test program run gets a display
// of its own.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTemporaryDir>
#include <cstdio>

#include "xsession.h"

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  // Listing the tests (ctest's discovery) needs no display.
  if (GTEST_FLAG_GET(list_tests)) return RUN_ALL_TESTS();

  corvane::test::XSession session;
  if (!session.Ok()) {
    std::fprintf(stderr, "no display for the window tests: %s\n", session.Error().c_str());
    return 1;
  }
  qputenv("DISPLAY", QByteArray::fromStdString(session.Display()));
  qputenv("QT_QPA_PLATFORM", "xcb");
  QTemporaryDir home;
  if (home.isValid()) {
    qputenv("XDG_CONFIG_HOME", home.filePath(QStringLiteral("config")).toLocal8Bit());
    qputenv("XDG_RUNTIME_DIR", home.path().toLocal8Bit());
    // A session bus that is not there. Without one named, libdbus would try
    // to start one for the display (dbus-launch), for this program and the
    // ones it starts, and keep a buffer of that attempt to the end.
    qputenv("DBUS_SESSION_BUS_ADDRESS",
            "unix:path=" + home.filePath(QStringLiteral("no-session-bus")).toLocal8Bit());
  }
  QApplication app(argc, argv);
  return RUN_ALL_TESTS();
}
