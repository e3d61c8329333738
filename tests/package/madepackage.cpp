/*
 * Finds what the package_make test left under CORVANE_PACKAGE_DIR: the single .deb package in its
 * deb folder, and paths inside its unpacked root tree.
 */
#include "madepackage.h"

#include <QDir>
#include <QFileInfoList>

namespace corvane::test {

QString MadePackage() {
  const QFileInfoList debs = QDir(QStringLiteral(CORVANE_PACKAGE_DIR "/deb"))
                                 .entryInfoList({QStringLiteral("*.deb")}, QDir::Files);
  return debs.size() == 1 ? debs.first().filePath() : QString();
}

QString MadePackageFile(const QString& relative) {
  return QDir(QStringLiteral(CORVANE_PACKAGE_DIR "/root")).filePath(relative);
}

}  // namespace corvane::test
