// Notices changes of the per-user settings file that holds the port map,
// made by any program (`corvane-cli map`, an editor), so that what the
// window says about its COM names follows them at once.
#pragma once

#include <QFileSystemWatcher>
#include <QObject>
#include <QString>
#include <QTimer>

namespace corvane {

class PortMapWatcher final : public QObject {
  Q_OBJECT

 public:
  // Watches the file at `path`, which need not exist yet: its folder (or,
  // while that is missing too, the nearest folder above it) tells when it
  // appears. Writers replace the file by a rename, which ends the watch of
  // the old file; the watch is taken up again on the new one.
  explicit PortMapWatcher(const QString& path, QObject* parent = nullptr);

  const QString& Path() const { return m_path; }

 signals:
  // The file was written, replaced, created or removed. Several changes
  // in a row arrive as one, once the event loop is free.
  void Changed();

 private:
  // Watches the file where it exists and the folder that tells of its
  // replacement or creation.
  void Arm();
  void OnChange();

  QString m_path;
  QFileSystemWatcher m_watcher;
  QTimer m_settle;
};

}  // namespace corvane
