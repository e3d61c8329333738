/*
 * Handles --version and --help before any Qt object exists. Then it sets the application's name,
 * version, desktop entry, icon and, in the Chinese build, its translation. Finally it builds the
 * message boxes, profile store and port map, and shows the main sheet until the event loop
 * returns.
 */
#include "corvaneapp.h"

#include <QApplication>
#include <QGuiApplication>
#include <cstdio>
#include <cstring>

#include "applicationname.h"
#include "chinesetranslation.h"
#include "corvanesheet.h"
#include "icons.h"
#include "messageboxes.h"
#include "portmap.h"
#include "profilestore.h"

namespace corvane {
namespace {

constexpr char kUsage[] =
    "Usage: %s [--version] [--help]\n"
    "Sets up a TORVIK CAN-bus to serial converter over a serial port.\n"
    "COMn is the device in CORVANE_COMn, else in the [Ports] section of\n"
    "~/.config/CORVANE/CORVANE.conf, else /dev/ttyS(n-1).\n";

}  // namespace

int RunCorvane(int argc, char** argv, Build build) {
  // Arguments are scanned in order and the first recognised option wins, so "--help --version"
  // prints the version.
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--version") == 0) {
      std::printf("%s %s\n", argv[0], kVersion);
      return 0;
    }
    if (std::strcmp(argv[i], "--help") == 0) {
      std::printf(kUsage, argv[0]);
      return 0;
    }
  }

  QApplication app(argc, argv);
  // Both builds share one profile under this name.
  QCoreApplication::setApplicationName(QLatin1String(kApplicationName));
  QCoreApplication::setApplicationVersion(QLatin1String(kVersion));
  // Each build gets its own desktop entry name, so the desktop ties each one's windows to its own
  // entry.
  QGuiApplication::setDesktopFileName(build == Build::Chinese ? QStringLiteral("corvane-zh")
                                                               : QStringLiteral("corvane"));
  QApplication::setWindowIcon(ApplicationIcon());
  if (build == Build::Chinese) InstallChineseTranslation(app);

  // These are declared before sheet, so they are destroyed only after it.
  QtMessageBoxes messages;
  ProfileStore profile(ProfileStore::DefaultPath());
  PortMap portMap(ProfileStore::DefaultPath());
  CCORVANESheet sheet(build, messages, profile, MakePortMapLookup(portMap));
  sheet.show();
  return app.exec();
}

}  // namespace corvane
