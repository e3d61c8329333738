// A file descriptor that closes itself: the one owner of a descriptor that a
// function opens and must close on every way out.
#pragma once

#include <unistd.h>

namespace corvane {

class UniqueFd {
 public:
  explicit UniqueFd(int fd = -1) : m_fd(fd) {}
  ~UniqueFd() { Reset(); }
  UniqueFd(const UniqueFd&) = delete;
  UniqueFd& operator=(const UniqueFd&) = delete;

  // The descriptor; -1 when there is none.
  int Get() const { return m_fd; }

  // Closes the descriptor held, if any, and takes `fd` in its place.
  void Reset(int fd = -1) {
    if (m_fd >= 0) ::close(m_fd);
    m_fd = fd;
  }

 private:
  int m_fd;
};

}  // namespace corvane
