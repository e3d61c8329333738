/*
 * Holds a StopSignals for as long as a StopRequests lives and lends out its descriptor; a stop
 * counts as requested once that descriptor is readable.
 */
#include "fdwait.h"
#include "stoprequests.h"
#include "stopsignals.h"

namespace corvane {

struct StopRequests::Held {
  StopSignals signals;
};

StopRequests::StopRequests() : m_held(std::make_unique<Held>()) {}

StopRequests::~StopRequests() = default;

int StopRequests::Fd() const {
  return m_held->signals.Fd();
}

bool StopRequested(int stopFd) {
  return FdReadable(stopFd);
}

}  // namespace corvane
