/*
 * Builds the tooltip text of one COM item. It names the device that the COM name resolves to and
 * where that name came from: an environment variable, the port map or the default. It adds a note
 * when the device is missing or has gone while connected.
 */
#include "porttooltip.h"

#include <QCoreApplication>

#include "deviceaccess.h"
#include "portname.h"

namespace corvane {

QString PortToolTip(int comNumber, const PortMapLookup& portMap, bool goneWhileOpen) {
  // ComDeviceName takes a zero-based index, so COM1 passes 0.
  const ResolvedPort port = ResolvePortName(ComDeviceName(comNumber - 1), portMap);
  QString source;
  switch (port.source) {
    case PortSource::Environment:
      // For an environment source the tip names the variable itself rather than a word.
      source = QString::fromStdString(ComEnvironmentVariable(comNumber));
      break;
    case PortSource::PortMap:
      source = QCoreApplication::translate("corvane::CCORVANEDlg", "port map");
      break;
    default:
      source = QCoreApplication::translate("corvane::CCORVANEDlg", "default");
      break;
  }
  QString tip = QStringLiteral("COM%1: %2 (%3)")
                    .arg(comNumber)
                    .arg(QString::fromStdString(port.device), source);
  // The gone-while-open note takes priority and skips the existence check, so it stays even when a
  // device is there again.
  if (goneWhileOpen) {
    tip += QStringLiteral(" - ") +
           QCoreApplication::translate(
               "corvane::CCORVANEDlg",
               "gone while connected: Disconnect, plug the adapter back in and Connect");
  } else if (!InspectDevice(port.device).exists) {
    tip +=
        QStringLiteral(" - ") + QCoreApplication::translate("corvane::CCORVANEDlg", "not present");
  }
  return tip;
}

}  // namespace corvane
