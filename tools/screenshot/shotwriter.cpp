/*
 * Saves pictures of widgets as PNG files and records each path as written or failed.
 */
#include "shotwriter.h"

#include <QCoreApplication>
#include <QPixmap>
#include <QWidget>

namespace corvane {

bool ShotWriter::Save(const QString& name, QWidget& widget) {
  if (!widget.isVisible()) widget.show();
  // Handles pending events first, so a widget just shown is not grabbed before its queued layout
  // and paint work has run.
  QCoreApplication::processEvents();
  const QString file = m_directory.filePath(name + QStringLiteral(".png"));
  if (!widget.grab().save(file)) {
    m_failed << file;
    return false;
  }
  m_written << file;
  return true;
}

}  // namespace corvane
