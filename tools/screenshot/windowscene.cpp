// The window scene: the whole main window as it starts (no profile, nothing
// connected) and, in the English build, connected to a pseudo-terminal
// that the tool opens for itself as COM1.
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <QTemporaryDir>

#include "corvanesheet.h"
#include "devicebar.h"
#include "printedmessageboxes.h"
#include "profilestore.h"
#include "scenes.h"
#include "shotwriter.h"

namespace corvane {

void DrawWindow(Build build, const QString& prefix, ShotWriter& shots) {
  QTemporaryDir home;
  ProfileStore profile(home.filePath(QStringLiteral("CORVANE.conf")));
  PrintedMessageBoxes messages;
  CCORVANESheet sheet(build, messages, profile);
  shots.Save(prefix + QStringLiteral("-window"), sheet);

  if (build != Build::English) return;
  const int master = posix_openpt(O_RDWR | O_NOCTTY);
  if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) return;
  qputenv("CORVANE_COM1", ptsname(master));
  sheet.DeviceBar().OnConnect();
  shots.Save(prefix + QStringLiteral("-window-connected"), sheet);
  sheet.DeviceBar().OnConnect();
  qunsetenv("CORVANE_COM1");
  close(master);
}

}  // namespace corvane
