#include "portmapwatcher.h"

#include <QFileInfo>

namespace corvane {

PortMapWatcher::PortMapWatcher(const QString& path, QObject* parent)
    : QObject(parent), m_path(QFileInfo(path).absoluteFilePath()) {
  m_settle.setSingleShot(true);
  m_settle.setInterval(0);
  connect(&m_settle, &QTimer::timeout, this, &PortMapWatcher::Changed);
  connect(&m_watcher, &QFileSystemWatcher::fileChanged, this, &PortMapWatcher::OnChange);
  connect(&m_watcher, &QFileSystemWatcher::directoryChanged, this, &PortMapWatcher::OnChange);
  Arm();
}

void PortMapWatcher::Arm() {
  QStringList wanted;
  if (QFileInfo::exists(m_path)) wanted << m_path;
  // The file's folder, or the nearest one above that exists: a first
  // `corvane-cli map` creates both the folder and the file.
  QString folder = QFileInfo(m_path).absolutePath();
  while (!QFileInfo(folder).isDir()) {
    const QString above = QFileInfo(folder).absolutePath();
    if (above == folder) break;
    folder = above;
  }
  wanted << folder;
  // Taken afresh each time: a watch may still hold the file that a rename
  // has just replaced.
  const QStringList watched = m_watcher.files() + m_watcher.directories();
  if (!watched.isEmpty()) m_watcher.removePaths(watched);
  m_watcher.addPaths(wanted);
}

void PortMapWatcher::OnChange() {
  // A rename over the file ends its watch; a new folder takes the place
  // of the one above it.
  Arm();
  m_settle.start();
}

}  // namespace corvane
