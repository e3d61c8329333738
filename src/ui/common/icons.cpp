#include "icons.h"

namespace corvane {
namespace {

QIcon LoadIcon(const QString& name) {
  QIcon icon;
  for (const int size : {16, 32, 48}) {
    icon.addFile(QStringLiteral(":/icons/%1-%2.png").arg(name).arg(size), QSize(size, size));
  }
  return icon;
}

}  // namespace

QIcon ApplicationIcon() {
  return LoadIcon(QStringLiteral("corvane"));
}
QIcon ConversionPageIcon() {
  return LoadIcon(QStringLiteral("conversion"));
}
QIcon SerialPageIcon() {
  return LoadIcon(QStringLiteral("serial"));
}
QIcon CanPageIcon() {
  return LoadIcon(QStringLiteral("can"));
}

}  // namespace corvane
