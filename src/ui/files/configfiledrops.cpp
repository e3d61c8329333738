/*
 * Filters drag and drop events on the window and on the children it had at construction, so that a
 * dragged .ini file is opened instead of being typed into a field. Enter and move events must be
 * accepted as well, or no drop arrives.
 */
#include "configfiledrops.h"

#include <QDropEvent>
#include <QMimeData>
#include <QTimer>
#include <QWidget>

#include "configfiles.h"

namespace corvane {

ConfigFileDrops::ConfigFileDrops(QWidget& window, std::function<bool()> canOpen,
                                 std::function<void(const QString&)> open)
    : QObject(&window), m_window(window), m_canOpen(std::move(canOpen)), m_open(std::move(open)) {
  window.setAcceptDrops(true);
  window.installEventFilter(this);
  for (QWidget* control : window.findChildren<QWidget*>()) control->installEventFilter(this);
}

bool ConfigFileDrops::eventFilter(QObject*, QEvent* event) {
  const QEvent::Type type = event->type();
  // Returning false lets every other event reach the watched widget unchanged.
  if (type != QEvent::DragEnter && type != QEvent::DragMove && type != QEvent::Drop) return false;
  auto& drop = static_cast<QDropEvent&>(*event);
  const QString path = drop.mimeData() ? DroppedConfigFile(*drop.mimeData()) : QString();
  if (path.isEmpty()) return false;
  // The drag is refused but still consumed, so no text field takes the file name either.
  if (!m_canOpen()) {
    drop.ignore();
    return true;
  }
  // Never a move: the program the file came from would delete it.
  if (drop.possibleActions() & Qt::CopyAction) {
    drop.setDropAction(Qt::CopyAction);
  } else if (drop.possibleActions() & Qt::LinkAction) {
    drop.setDropAction(Qt::LinkAction);
  } else {
    drop.ignore();
    return true;
  }
  drop.accept();
  // The zero-delay timer runs the open after the drop has returned, and Qt skips it if the window
  // is gone.
  if (type == QEvent::Drop) QTimer::singleShot(0, &m_window, [this, path] { m_open(path); });
  return true;
}

}  // namespace corvane
