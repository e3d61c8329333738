// Standard output as corvane-cli writes it: a buffer of its own over the
// file descriptor, which keeps the reason of the first write that failed
// (a full disk, /dev/full), so that the message ending the command can
// name it; a stream that has gone bad no longer knows.
#pragma once

#include <array>
#include <streambuf>

namespace corvane {

class FdOutputBuffer : public std::streambuf {
 public:
  explicit FdOutputBuffer(int fd);
  ~FdOutputBuffer() override;  // writes out what is left
  FdOutputBuffer(const FdOutputBuffer&) = delete;
  FdOutputBuffer& operator=(const FdOutputBuffer&) = delete;

  // The errno of the first write that failed; 0 while none has. After a
  // failure everything more is refused.
  int Error() const { return m_error; }

 protected:
  int_type overflow(int_type c) override;
  int sync() override;

 private:
  bool Drain();

  int m_fd;
  int m_error = 0;
  std::array<char, 8192> m_buffer{};
};

}  // namespace corvane
