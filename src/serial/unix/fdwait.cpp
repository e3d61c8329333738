#include "fdwait.h"

#include <poll.h>

#include <algorithm>
#include <cerrno>
#include <limits>

namespace corvane {

FdWait WaitForFd(int fd, short events, std::chrono::steady_clock::time_point deadline, int stopFd) {
  using namespace std::chrono;
  constexpr milliseconds kLongestPoll{std::numeric_limits<int>::max()};
  for (;;) {
    // Rounded up, so poll() never hands back a wait that ends short of the
    // deadline and turns the loop into a spin.
    const milliseconds remaining = std::clamp(ceil<milliseconds>(deadline - steady_clock::now()),
                                              milliseconds{0}, kLongestPoll);
    // A negative descriptor is left out by poll() itself.
    pollfd watched[2] = {{fd, events, 0}, {stopFd, POLLIN, 0}};
    const int result = ::poll(watched, 2, static_cast<int>(remaining.count()));
    if (result < 0) {
      if (errno == EINTR) continue;
      return FdWait::Gone;
    }
    if (watched[1].revents != 0) return FdWait::Stopped;
    if (result == 0) {
      if (steady_clock::now() >= deadline) return FdWait::TimedOut;
      continue;
    }
    if ((watched[0].revents & events) != 0) return FdWait::Ready;
    // POLLHUP and POLLERR are reported whatever was asked for, and keep being
    // reported at once: only returning here keeps a dead peer from spinning.
    return FdWait::Gone;
  }
}

bool FdReadable(int fd) {
  if (fd < 0) return false;
  pollfd watched{fd, POLLIN, 0};
  int result = 0;
  do {
    result = ::poll(&watched, 1, 0);
  } while (result < 0 && errno == EINTR);
  return result > 0 && watched.revents != 0;
}

}  // namespace corvane
