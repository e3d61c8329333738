/*
 * Reports the X11 window manager's close request for one window by filtering raw xcb events. The
 * constructor interns both atoms through Qt's X11 connection and installs the filter only when
 * both came back. nativeEventFilter matches client messages against the atoms, calls the callback,
 * and never consumes the event. Without XCB support nothing is installed.
 */
#include "closerequestwatcher.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QWidget>
#include <cstdlib>
#include <cstring>

#ifdef CORVANE_HAVE_XCB
#include <QtGui/qguiapplication_platform.h>
#include <xcb/xcb.h>
#endif

namespace corvane {
namespace {

#ifdef CORVANE_HAVE_XCB
// A blocking round trip to the server; with only_if_exists at 0 the server creates the atom. A
// failed reply gives 0, which the constructor takes as unusable. xcb allocates the reply with
// malloc, hence free.
std::uint32_t InternAtom(xcb_connection_t* connection, const char* name) {
  const xcb_intern_atom_cookie_t cookie =
      xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(std::strlen(name)), name);
  xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection, cookie, nullptr);
  if (!reply) return 0;
  const std::uint32_t atom = reply->atom;
  std::free(reply);
  return atom;
}
#endif

}  // namespace

CloseRequestWatcher::CloseRequestWatcher(QWidget& window, std::function<void()> onRequest)
    : m_window(window), m_onRequest(std::move(onRequest)) {
#ifdef CORVANE_HAVE_XCB
  auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
  auto* x11 = app ? app->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  // Not X11 or no connection: the filter is never installed and onRequest never runs.
  if (!x11 || !x11->connection()) return;
  m_protocolsAtom = InternAtom(x11->connection(), "WM_PROTOCOLS");
  m_deleteAtom = InternAtom(x11->connection(), "WM_DELETE_WINDOW");
  if (m_protocolsAtom != 0 && m_deleteAtom != 0)
    QCoreApplication::instance()->installNativeEventFilter(this);
#endif
}

bool CloseRequestWatcher::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
#ifdef CORVANE_HAVE_XCB
  if (eventType != "xcb_generic_event_t") return false;
  const auto* event = static_cast<const xcb_generic_event_t*>(message);
  // The high bit marks events sent with SendEvent, which is how the window manager delivers
  // WM_DELETE_WINDOW, so it is masked off.
  if ((event->response_type & 0x7F) != XCB_CLIENT_MESSAGE) return false;
  const auto* client = static_cast<const xcb_client_message_event_t*>(message);
  // 0 before the native window exists, and then nothing matches.
  const WId window = m_window.internalWinId();
  if (client->format == 32 && window != 0 && client->window == window &&
      client->type == m_protocolsAtom && client->data.data32[0] == m_deleteAtom) {
    m_onRequest();
  }
#else
  (void)eventType;
  (void)message;
#endif
  return false;  // Qt goes on with it as usual
}

}  // namespace corvane
