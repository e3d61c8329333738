// Saves pictures of widgets into one directory.
#pragma once

#include <QDir>
#include <QString>
#include <QStringList>

class QWidget;

namespace corvane {

class ShotWriter {
 public:
  explicit ShotWriter(const QDir& directory) : m_directory(directory) {}

  // Lays out and paints `widget` (shown if it is not) and writes it to
  // <directory>/<name>.png. Returns false and remembers the failure when the
  // file cannot be written.
  bool Save(const QString& name, QWidget& widget);

  const QStringList& Written() const { return m_written; }
  const QStringList& Failed() const { return m_failed; }

 private:
  QDir m_directory;
  QStringList m_written;
  QStringList m_failed;
};

}  // namespace corvane
