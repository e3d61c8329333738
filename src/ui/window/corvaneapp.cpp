#include "corvaneapp.h"

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QSocketNotifier>
#include <QTimer>
#include <QWindow>
#include <cstdio>
#include <cstring>
#include <optional>

#include "chinesetranslation.h"
#include "corvanesheet.h"
#include "icons.h"
#include "messageboxes.h"
#include "profilestore.h"
#ifndef _WIN32
#include "portmap.h"
#include "stopsignals.h"
#endif

namespace corvane {
namespace {

// The usage in each build's language; printed before the application and
// its catalogue exist.
#ifdef _WIN32
// COMn is Windows' own port; the profile is in the registry.
constexpr char kUsage[] =
    "Usage: %s [--version] [--help]\n"
    "Sets up a TORVIK CAN-bus to serial converter over a serial port.\n";
constexpr char kUsageChinese[] =
    "用法：%s [--version] [--help]\n"
    "通过串口配置 TORVIK CAN总线 / 串口协议转换器。\n";
#else
constexpr char kUsage[] =
    "Usage: %s [--version] [--help]\n"
    "Sets up a TORVIK CAN-bus to serial converter over a serial port.\n"
    "COMn is the device in CORVANE_COMn, else in the [Ports] section of\n"
    "~/.config/CORVANE/CORVANE.conf, else /dev/ttyS(n-1).\n";
constexpr char kUsageChinese[] =
    "用法：%s [--version] [--help]\n"
    "通过串口配置 TORVIK CAN总线 / 串口协议转换器。\n"
    "COMn 是环境变量 CORVANE_COMn 所指的设备；未设置时为\n"
    "~/.config/CORVANE/CORVANE.conf 中 [Ports] 一节所映射的设备；否则为 /dev/ttyS(n-1)。\n";
#endif

// For start-up measurements (bench/resource_bench): once the window's first
// expose has been handled, and so its first frame painted, says "shown" on
// standard output and ends the program.
class ExitAfterFirstShow final : public QObject {
 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Expose && !m_seen) {
      m_seen = true;
      QTimer::singleShot(0, qApp, [] {
        std::puts("shown");
        std::fflush(stdout);
        QCoreApplication::quit();
      });
    }
    return false;
  }

 private:
  bool m_seen = false;
};

}  // namespace

void SetApplicationIdentity(Build build) {
  const QString name =
      build == Build::Chinese ? QStringLiteral("corvane-zh") : QStringLiteral("corvane");
  // The X11 window class is the application name, the Wayland app id the
  // desktop file name: both name the build's desktop entry.
  QCoreApplication::setApplicationName(name);
  QGuiApplication::setDesktopFileName(name);
  QCoreApplication::setApplicationVersion(QLatin1String(kVersion));
}

int RunCorvane(int argc, char** argv, Build build) {
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--version") == 0) {
      std::printf("%s %s\n", argv[0], kVersion);
      return 0;
    }
    if (std::strcmp(argv[i], "--help") == 0) {
      std::printf(build == Build::Chinese ? kUsageChinese : kUsage, argv[0]);
      return 0;
    }
  }

#ifdef _WIN32
  QApplication app(argc, argv);
#else
  // Before any thread exists, so that all of them hold the signals back.
  // Created first and so destroyed last: a stop signal ends the event loop,
  // the window closes its port and its lock file goes, and only then does
  // the signal end the program.
  const StopSignals stopSignals;
  QApplication app(argc, argv);
  std::optional<QSocketNotifier> stopNotifier;
  if (stopSignals.Fd() >= 0) {
    stopNotifier.emplace(stopSignals.Fd(), QSocketNotifier::Read);
    QObject::connect(&*stopNotifier, &QSocketNotifier::activated, &app, [&stopNotifier] {
      // The signal stays pending, so the descriptor stays readable.
      stopNotifier->setEnabled(false);
      // Not quit(), which a window may refuse: the desktop is going. Every
      // event loop ends, an exchange under way sends no further request
      // and ends as failed (the window's port watches the same descriptor),
      // no box waits for a click any more, and the window's destructor
      // closes the port.
      QCoreApplication::exit(0);
    });
  }
#endif
  SetApplicationIdentity(build);
  QApplication::setWindowIcon(ApplicationIcon());
  InstallBuildTranslations(app, build);

  QtMessageBoxes messages;
  ProfileStore profile(ProfileStore::DefaultPath());
#ifdef _WIN32
  CCORVANESheet sheet(build, messages, profile);
#else
  PortMap portMap(ProfileStore::DefaultPath());
  CCORVANESheet sheet(build, messages, profile, MakePortMapLookup(portMap));
  sheet.PortKeeping().SetStopFd(stopSignals.Fd());
  sheet.PortKeeping().SetPortMapStore(portMap);
#endif
  sheet.show();
  ExitAfterFirstShow exitAfterShow;
  if (qEnvironmentVariableIsSet("CORVANE_EXIT_AFTER_SHOW") && sheet.windowHandle())
    sheet.windowHandle()->installEventFilter(&exitAfterShow);
  return app.exec();
}

}  // namespace corvane
