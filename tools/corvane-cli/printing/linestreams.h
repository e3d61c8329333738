// Several threads' messages on one stream: each thread writes through a
// stream of its own, and only whole lines reach the shared one, so that two
// ports (or two converters) never mix within a line.
#pragma once

#include <mutex>
#include <ostream>
#include <streambuf>
#include <string>
#include <string_view>

namespace corvane {

// The shared end: a stream that takes whole lines, one writer at a time.
class SharedLines {
 public:
  explicit SharedLines(std::ostream& target) : m_target(target) {}
  SharedLines(const SharedLines&) = delete;
  SharedLines& operator=(const SharedLines&) = delete;

  // Writes `text` (one or more whole lines, or a lone bell) in one go and
  // flushes, so that what a reader sees never stops inside it.
  void Put(std::string_view text);

 private:
  std::mutex m_mutex;
  std::ostream& m_target;
};

// One thread's stream onto a SharedLines: it keeps what it is given until a
// line is complete, then passes the complete lines on together. A line left
// without its newline is passed on when the stream goes.
class LineStream : public std::ostream {
 public:
  explicit LineStream(SharedLines& shared);
  ~LineStream() override;
  LineStream(const LineStream&) = delete;
  LineStream& operator=(const LineStream&) = delete;

 private:
  class Buffer : public std::streambuf {
   public:
    explicit Buffer(SharedLines& shared) : m_shared(shared) {}
    void PassCompleteLines();
    void PassEverything();

   protected:
    int_type overflow(int_type c) override;
    std::streamsize xsputn(const char* s, std::streamsize n) override;
    int sync() override;

   private:
    SharedLines& m_shared;
    std::string m_pending;
  };

  Buffer m_buffer;
};

}  // namespace corvane
