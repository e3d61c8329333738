// --trace's channel: what it prints around the inner channel's leftovers
// and a stop.
#include "tracingchannel.h"

#include <gtest/gtest.h>

#include <sstream>
#include <utility>
#include <vector>

namespace corvane {
namespace {

using namespace std::chrono_literals;

// Holds `leftover` bytes until they are thrown away; records what is sent.
class InnerChannel : public ByteChannel {
 public:
  std::size_t Read(std::span<std::uint8_t>, std::chrono::milliseconds) override { return 0; }
  void Write(std::span<const std::uint8_t> bytes, std::chrono::milliseconds) override {
    sent.insert(sent.end(), bytes.begin(), bytes.end());
  }
  std::size_t DiscardInput() override { return std::exchange(leftover, 0); }
  bool Stopping() const override { return stopping; }

  std::size_t leftover = 0;
  bool stopping = false;
  std::vector<std::uint8_t> sent;
};

// The trace's lines without their time stamps.
std::vector<std::string> Lines(const std::string& trace) {
  std::vector<std::string> lines;
  std::istringstream stream(trace);
  for (std::string line; std::getline(stream, line);) {
    const std::size_t stamp = line.find(" ms ");
    lines.push_back(stamp == std::string::npos ? line : line.substr(stamp + 4));
  }
  return lines;
}

TEST(TracingChannel, SaysWhatWasThrownAwayAndWhatAStopKeptBack) {
  InnerChannel inner;
  std::ostringstream trace;
  TracingChannel tracing(inner, trace, "COM1: ");
  const std::vector<std::uint8_t> request{0xF7, 0xF8, 0x03, 0x01, 0xAA, 0xA7};

  EXPECT_EQ(tracing.DiscardInput(), 0u);  // nothing left over: nothing said
  inner.leftover = 33;
  EXPECT_EQ(tracing.DiscardInput(), 33u);
  tracing.Write(request, 100ms);
  inner.stopping = true;
  EXPECT_TRUE(tracing.Stopping());
  tracing.Write(request, 100ms);

  EXPECT_EQ(Lines(trace.str()),
            (std::vector<std::string>{"< (33 bytes left over, thrown away)", "> F7 F8 03 01 AA A7",
                                      "> (not sent: stopping)"}));
  EXPECT_TRUE(trace.str().starts_with("COM1: "));
  EXPECT_EQ(inner.sent, request) << "sent once, before the stop";
}

}  // namespace
}  // namespace corvane
