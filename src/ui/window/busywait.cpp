#include "busywait.h"

#include <QApplication>
#include <QEventLoop>
#include <QMetaObject>
#include <exception>
#include <thread>

namespace corvane {

bool RunWhileBusy(const std::function<bool()>& work) {
  QApplication::setOverrideCursor(Qt::WaitCursor);
  QEventLoop loop;
  bool result = false;
  std::exception_ptr failure;
  std::thread worker([&] {
    // Left to itself, an exception would end the program on the worker
    // thread; the caller deals with it as with its own.
    try {
      result = work();
    } catch (...) {
      failure = std::current_exception();
    }
    QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
  });
  // Paint and window-system events go on; keyboard and mouse input is held
  // back until the loop ends.
  loop.exec(QEventLoop::ExcludeUserInputEvents);
  worker.join();
  QApplication::restoreOverrideCursor();
  if (failure) std::rethrow_exception(failure);
  return result;
}

}  // namespace corvane
