/*
 * Builds the banner's status line by joining at most three parts with an en dash. When connected,
 * the parts are the connection, the file name and the unwritten-changes note. When not connected,
 * they are the file name, the offline phrase or the how-to-start hint, and the note. BannerWords
 * holds the translatable phrases.
 */
#include "bannerstatus.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QStringList>

#include "printabletext.h"

namespace corvane {
namespace {

class BannerWords {
  // Its own phrases are translated in the corvane::BannerStatus context, while the two sheet
  // phrases below are looked up in corvane::CCORVANESheet's.
  Q_DECLARE_TR_FUNCTIONS(corvane::BannerStatus)

 public:
  static QString Connected(const QString& com, const QString& device, const QString& model) {
    // An empty device name drops the parenthesis, giving "Connected to COM3, " followed by the
    // model.
    if (device.isEmpty()) return tr("Connected to %1, %2").arg(com, model);
    return tr("Connected to %1 (%2), %3").arg(com, device, model);
  }
  static QString NoConverter(const QString& openKeys) {
    return tr("No converter: press Connect, or Open (%1) or Default to edit without one")
        .arg(openKeys);
  }
  // The sheet's own words from before the banner said more.
  static QString NoConverterConnected() {
    return QCoreApplication::translate("corvane::CCORVANESheet", "no converter connected");
  }
  static QString UnwrittenChanges() {
    return QCoreApplication::translate("corvane::CCORVANESheet", "unwritten changes");
  }
};

QString ModelName(std::int32_t deviceType) {
  switch (deviceType) {
    case 0:
      return QStringLiteral("TORVIK-A");
    case 1:
      return QStringLiteral("TORVIK-B");
    default:
      // Any other type shows as its number.
      return QString::number(deviceType);
  }
}

}  // namespace

QString BannerStatusText(const BannerFacts& facts) {
  QStringList parts;
  if (facts.connected) {
    // A device name is whatever a udev rule or the port map made it:
    // shown, never obeyed, as text.
    const QString device = QString::fromStdString(PrintableText(facts.device.toStdString()));
    // The port is shown one-based: configPort 2 gives COM3.
    parts << BannerWords::Connected(QStringLiteral("COM%1").arg(facts.configPort + 1), device,
                                    ModelName(facts.deviceType));
  }
  // Only the file's last path component is shown, not its folder.
  if (!facts.fileName.isEmpty()) parts << QFileInfo(facts.fileName).fileName();
  if (!facts.connected) {
    // Offline editing shows the short phrase; otherwise the hint names the Open keys.
    parts << (facts.editingOffline ? BannerWords::NoConverterConnected()
                                   : BannerWords::NoConverter(facts.openKeys));
  }
  if (facts.changed) parts << BannerWords::UnwrittenChanges();
  return parts.join(QStringLiteral(" – "));
}

}  // namespace corvane
