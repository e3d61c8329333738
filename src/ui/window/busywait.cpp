#include "busywait.h"

#include <QApplication>
#include <QEventLoop>
#include <QMetaObject>
#include <thread>

namespace corvane {

bool RunWhileBusy(const std::function<bool()>& work) {
  QApplication::setOverrideCursor(Qt::WaitCursor);
  QEventLoop loop;
  bool result = false;
  std::thread worker([&] {
    result = work();
    QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
  });
  // Paint and window-system events go on; keyboard and mouse input is held
  // back until the loop ends.
  loop.exec(QEventLoop::ExcludeUserInputEvents);
  worker.join();
  QApplication::restoreOverrideCursor();
  return result;
}

}  // namespace corvane
