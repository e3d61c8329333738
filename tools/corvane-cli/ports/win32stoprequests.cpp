/*
 * Windows holds nothing back, so Fd() is always -1 and StopRequested always answers false.
 */
#include "stoprequests.h"

namespace corvane {

struct StopRequests::Held {};

StopRequests::StopRequests() = default;

StopRequests::~StopRequests() = default;

int StopRequests::Fd() const {
  return -1;
}

bool StopRequested(int) {
  return false;
}

}  // namespace corvane
