/*
 * Each LineStream gathers characters in its own pending string. On every newline, bulk write and
 * sync, it hands all complete lines to SharedLines::Put, which writes and flushes them under one
 * mutex. The destructor passes whatever remains, even without a newline.
 */
#include "linestreams.h"

namespace corvane {

void SharedLines::Put(std::string_view text) {
  if (text.empty()) return;
  const std::lock_guard<std::mutex> lock(m_mutex);
  m_target.write(text.data(), static_cast<std::streamsize>(text.size()));
  m_target.flush();
}

LineStream::LineStream(SharedLines& shared) : std::ostream(nullptr), m_buffer(shared) {
  rdbuf(&m_buffer);
}

LineStream::~LineStream() {
  m_buffer.PassEverything();
}

void LineStream::Buffer::PassCompleteLines() {
  // Searching for the last newline sends every complete line in one Put: with pending "a\nb\nc",
  // "a\nb\n" goes now and "c" waits.
  const std::size_t end = m_pending.rfind('\n');
  if (end == std::string::npos) return;
  m_shared.Put(std::string_view(m_pending).substr(0, end + 1));
  m_pending.erase(0, end + 1);
}

void LineStream::Buffer::PassEverything() {
  m_shared.Put(m_pending);
  m_pending.clear();
}

LineStream::Buffer::int_type LineStream::Buffer::overflow(int_type c) {
  if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
  m_pending.push_back(traits_type::to_char_type(c));
  if (m_pending.back() == '\n') PassCompleteLines();
  return c;
}

std::streamsize LineStream::Buffer::xsputn(const char* s, std::streamsize n) {
  m_pending.append(s, static_cast<std::size_t>(n));
  PassCompleteLines();
  return n;
}

int LineStream::Buffer::sync() {
  // A flush in the middle of a line keeps the line together: only whole
  // lines leave before the stream goes.
  PassCompleteLines();
  return 0;
}

}  // namespace corvane
