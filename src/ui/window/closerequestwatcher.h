// The window manager's request to close a window, seen even where Qt drops
// it.
#pragma once

#include <QAbstractNativeEventFilter>
#include <cstdint>
#include <functional>

class QWidget;

namespace corvane {

// While a modal box is up, Qt drops a close that the window system asks for
// the box's owner (its close box, Alt+F4, the task bar). The main window
// holds user input back while an exchange runs, the window manager's close
// among it, and Qt hands that input on only once the result box is up: the
// close would be lost. On X11 the request is a WM_DELETE_WINDOW message,
// which this filter reports for `window` before Qt looks at it; elsewhere
// (Wayland, the offscreen platform) it reports nothing.
class CloseRequestWatcher final : public QAbstractNativeEventFilter {
 public:
  // Installs itself on the application until destroyed; `onRequest` runs on
  // the user-interface thread for each request to close `window`.
  CloseRequestWatcher(QWidget& window, std::function<void()> onRequest);

  bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

 private:
  QWidget& m_window;
  std::function<void()> m_onRequest;
  std::uint32_t m_protocolsAtom = 0;  // WM_PROTOCOLS
  std::uint32_t m_deleteAtom = 0;     // WM_DELETE_WINDOW
};

}  // namespace corvane
