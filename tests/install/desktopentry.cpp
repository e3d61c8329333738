/*
 * Parses the file as UTF-8, one trimmed line at a time, into a map of the keys in its [Desktop
 * Entry] group. Any failure returns nullopt, with `error` naming the file and, for a bad line, its
 * line number counted from one.
 */
#include "desktopentry.h"

#include <QFile>
#include <QStringList>

namespace corvane::test {

std::optional<DesktopEntry> ReadDesktopEntry(const QString& path, QString& error) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    error = path + QStringLiteral(": ") + file.errorString();
    return std::nullopt;
  }
  const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
  DesktopEntry entry;
  bool inMainGroup = false;
  bool sawMainGroup = false;
  for (int i = 0; i < lines.size(); ++i) {
    const QString line = lines[i].trimmed();
    if (line.isEmpty() || line.startsWith(QLatin1Char('#'))) continue;
    if (line.startsWith(QLatin1Char('['))) {
      // Any other group header closes the main group. A repeated main header reopens it, and its
      // later values overwrite earlier ones.
      inMainGroup = line == QStringLiteral("[Desktop Entry]");
      sawMainGroup = sawMainGroup || inMainGroup;
      continue;
    }
    if (!inMainGroup) continue;
    const qsizetype equals = line.indexOf(QLatin1Char('='));
    // A result of -1 means there is no '=' and 0 means the key is empty; both fail.
    if (equals <= 0) {
      error = QStringLiteral("%1:%2: not Key=Value").arg(path).arg(i + 1);
      return std::nullopt;
    }
    entry[line.left(equals).trimmed()] = line.mid(equals + 1).trimmed();
  }
  if (!sawMainGroup) {
    error = path + QStringLiteral(": no [Desktop Entry] group");
    return std::nullopt;
  }
  return entry;
}

}  // namespace corvane::test
