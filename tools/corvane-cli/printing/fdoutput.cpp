/*
 * FdOutputBuffer fills a fixed 8192-byte array and writes it out with write(2) when it is full, on
 * flush and at destruction. Drain keeps the errno of the first failed write and then refuses
 * everything more.
 */
#include "fdoutput.h"

#include <unistd.h>

#include <cerrno>

namespace corvane {

FdOutputBuffer::FdOutputBuffer(int fd) : m_fd(fd) {
  setp(m_buffer.data(), m_buffer.data() + m_buffer.size());
}

FdOutputBuffer::~FdOutputBuffer() {
  Drain();
}

bool FdOutputBuffer::Drain() {
  const char* next = pbase();
  while (m_error == 0 && next < pptr()) {
    const ssize_t n = ::write(m_fd, next, static_cast<std::size_t>(pptr() - next));
    // An interrupted write is tried again; a partial write moves next on and loops for the rest.
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) m_error = errno;
    if (n > 0) next += n;
  }
  setp(m_buffer.data(), m_buffer.data() + m_buffer.size());
  return m_error == 0;
}

FdOutputBuffer::int_type FdOutputBuffer::overflow(int_type c) {
  if (!Drain()) return traits_type::eof();
  if (!traits_type::eq_int_type(c, traits_type::eof())) {
    *pptr() = traits_type::to_char_type(c);
    pbump(1);
  }
  return traits_type::not_eof(c);
}

int FdOutputBuffer::sync() {
  return Drain() ? 0 : -1;
}

}  // namespace corvane
