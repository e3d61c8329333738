#include "porthangupwatcher.h"

#include <QTimer>
#include <chrono>

namespace corvane {
namespace {

// Soon enough for a technician who has just pulled the cable; a poll and a
// stat cost nothing worth counting at this rate.
constexpr std::chrono::milliseconds kLookInterval{400};

}  // namespace

PortHangUpWatcher::PortHangUpWatcher(Hooks hooks, QObject* parent)
    : QObject(parent), m_hooks(std::move(hooks)), m_timer(new QTimer(this)) {
  setObjectName(QStringLiteral("portHangUpWatcher"));
  connect(m_timer, &QTimer::timeout, this, &PortHangUpWatcher::Look);
  m_timer->start(kLookInterval);
}

void PortHangUpWatcher::Look() {
  if (!m_hooks.mayLook()) return;
  if (!m_hooks.deviceGone()) {
    m_said = false;
    return;
  }
  const bool said = m_said;
  m_said = false;
  m_hooks.onGone(said);
}

}  // namespace corvane
