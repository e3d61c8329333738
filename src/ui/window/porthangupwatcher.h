// Notices, while the window is connected and idle, that the port's device
// has gone (an adapter pulled out, a simulator ended) without sending a
// byte: a few times a second it asks the channel, which polls the open
// descriptor for a hang-up and looks for the device node. Nothing is
// polled on the line; the converter still only answers requests.
#pragma once

#include <QObject>
#include <functional>

class QTimer;

namespace corvane {

class PortHangUpWatcher : public QObject {
  Q_OBJECT

 public:
  struct Hooks {
    // Whether the port may be looked at now: open, and no exchange or
    // command under way (those say it themselves and end first).
    std::function<bool()> mayLook;
    // Whether the device has gone; looks without a byte on the line.
    std::function<bool()> deviceGone;
    // Disconnects; `said` when a result box has already said the device
    // went away.
    std::function<void(bool said)> onGone;
  };

  PortHangUpWatcher(Hooks hooks, QObject* parent);

  // A result box has said that the device went away: the disconnect that
  // follows needs no box of its own.
  void NoteSaid() { m_said = true; }

  // Looks once, now; the timer does this on its own.
  void Look();

 private:
  Hooks m_hooks;
  QTimer* m_timer;
  bool m_said = false;
};

}  // namespace corvane
