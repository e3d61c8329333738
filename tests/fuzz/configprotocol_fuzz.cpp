// The exchanges' reply handling on any byte stream in any split.
//
// Input: byte 0 picks the exchange (read, write, acknowledgement wait,
// probe), byte 1 its argument (command byte, model), byte 2 the length of
// the schedule that follows (see FuzzChannel), the rest is the stream.
//
// The exchange's calls are cut into attempts at each request it writes, and
// each attempt's reads are checked against the collecting rule: how much
// each read may ask for and when collecting stops. The result and the
// record are then checked against what the bytes read in each attempt hold.
#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "configprotocol.h"
#include "converterconfig.h"
#include "fuzzchannel.h"
#include "fuzzcheck.h"
#include "fuzzinput.h"
#include "hexbytes.h"
#include "parameterblock.h"

namespace corvane::fuzz {
namespace {

using std::chrono::milliseconds;
using Bytes = std::vector<std::uint8_t>;

constexpr std::size_t kAttempts = 4;

// How one kind of reply is collected.
struct CollectRule {
  std::size_t buffer;   // room for the whole reply
  std::size_t perRead;  // largest single read
  std::size_t wanted;   // collecting stops once this many are in
  milliseconds timeout;
};

constexpr CollectRule kReadReplyRule{96, 64, 33, milliseconds{1000}};
constexpr CollectRule kAckRule{32, 32, 5, milliseconds{500}};

struct Attempt {
  const FuzzChannel::Call* request = nullptr;  // none for a lone WaitAck
  Bytes received;
  bool timedOut = false;  // the last read returned nothing
};

std::string Describe(const std::vector<FuzzChannel::Call>& calls) {
  std::string out;
  for (const FuzzChannel::Call& call : calls) {
    out += call.write ? "\n  write " : "\n  read " + std::to_string(call.requested) + " -> ";
    out += test::Hex(call.bytes);
  }
  return out;
}

// Splits the calls at each request written and checks every attempt against
// the collecting rule: each read asks for no more than one read may and the
// room left allows, and reading goes on exactly until the reply is complete
// or a read times out.
std::vector<Attempt> Attempts(const std::vector<FuzzChannel::Call>& calls, const CollectRule& rule,
                              bool startsWithRequest) {
  std::vector<Attempt> attempts;
  if (!startsWithRequest) attempts.emplace_back();
  for (const FuzzChannel::Call& call : calls) {
    if (call.write) {
      attempts.push_back(Attempt{&call, {}, false});
      continue;
    }
    FUZZ_CHECK(!attempts.empty(), "read before the request" + Describe(calls));
    Attempt& attempt = attempts.back();
    FUZZ_CHECK(!attempt.timedOut, "read on after a time-out" + Describe(calls));
    FUZZ_CHECK(attempt.received.size() < rule.wanted,
               "read on after the reply was complete" + Describe(calls));
    const std::size_t room = rule.buffer - attempt.received.size();
    FUZZ_CHECK(call.requested == std::min(rule.perRead, room),
               "read of the wrong size" + Describe(calls));
    FUZZ_CHECK(call.timeout == rule.timeout, "read with the wrong time-out" + Describe(calls));
    attempt.received.insert(attempt.received.end(), call.bytes.begin(), call.bytes.end());
    attempt.timedOut = call.bytes.empty();
  }
  for (const Attempt& attempt : attempts) {
    FUZZ_CHECK(attempt.received.size() >= rule.wanted || attempt.timedOut,
               "stopped collecting too early" + Describe(calls));
  }
  return attempts;
}

bool IsAck(const Bytes& received, std::uint8_t command) {
  const std::array<std::uint8_t, 5> ack{0xF7, 0xF8, command, 0x13,
                                        static_cast<std::uint8_t>(command ^ 0x1C)};
  return received.size() >= ack.size() && std::equal(ack.begin(), ack.end(), received.begin());
}

std::uint8_t Xor(std::span<const std::uint8_t> bytes) {
  std::uint8_t check = 0;
  for (std::uint8_t b : bytes) check ^= b;
  return check;
}

// An exchange throws leftovers away once, before its first request, and
// never between its attempts.
void CheckDiscardedFirst(const FuzzChannel& channel) {
  FUZZ_CHECK(channel.DiscardsAt() == std::vector<std::size_t>{0},
             "leftovers not thrown away exactly once, before the first request" +
                 Describe(channel.Calls()));
}

// Sending a request and waiting for its acknowledgement, up to 4 times: the
// exchange stops at the first attempt whose reply starts with the right
// acknowledgement and succeeds exactly then.
void CheckAckedExchange(const FuzzChannel& channel, bool result, const Bytes& request,
                        milliseconds writeTimeout, std::uint8_t command) {
  const auto& calls = channel.Calls();
  CheckDiscardedFirst(channel);
  const std::vector<Attempt> attempts = Attempts(calls, kAckRule, true);
  FUZZ_CHECK(!attempts.empty() && attempts.size() <= kAttempts, "attempt count" + Describe(calls));
  for (const Attempt& attempt : attempts) {
    FUZZ_CHECK(attempt.request->bytes == request,
               "request " + test::Hex(request) + Describe(calls));
    FUZZ_CHECK(attempt.request->timeout == writeTimeout, "request time-out" + Describe(calls));
  }
  const auto acked = std::find_if(attempts.begin(), attempts.end(),
                                  [&](const Attempt& a) { return IsAck(a.received, command); });
  if (acked == attempts.end()) {
    FUZZ_CHECK(!result, "success without an acknowledgement" + Describe(calls));
    FUZZ_CHECK(attempts.size() == kAttempts, "gave up before 4 attempts" + Describe(calls));
  } else {
    FUZZ_CHECK(result, "acknowledgement not taken" + Describe(calls));
    FUZZ_CHECK(acked + 1 == attempts.end(), "went on after the acknowledgement" + Describe(calls));
  }
}

void CheckReadConfig(FuzzChannel& channel, std::uint8_t) {
  ConverterConfig config = FactoryConfig(Build::English);
  const ConverterConfig before = config;
  ConfigProtocol protocol(channel, config);
  const bool result = protocol.ReadConfig();

  const auto& calls = channel.Calls();
  CheckDiscardedFirst(channel);
  const std::vector<Attempt> attempts = Attempts(calls, kReadReplyRule, true);
  FUZZ_CHECK(!attempts.empty() && attempts.size() <= kAttempts, "attempt count" + Describe(calls));
  for (const Attempt& attempt : attempts) {
    FUZZ_CHECK(test::Hex(attempt.request->bytes) == "F7 F8 03 01 AA A7",
               "request" + Describe(calls));
    FUZZ_CHECK(attempt.request->timeout == milliseconds{100}, "request time-out" + Describe(calls));
  }

  // The header is looked for at the first byte of an attempt only.
  const auto headed = std::find_if(attempts.begin(), attempts.end(), [](const Attempt& a) {
    return a.received.size() >= 4 && a.received[0] == 0xF7 && a.received[1] == 0xF8 &&
           a.received[2] == 0x03 && a.received[3] == 0x1C;
  });
  if (headed == attempts.end()) {
    FUZZ_CHECK(!result, "success without a reply header" + Describe(calls));
    FUZZ_CHECK(attempts.size() == kAttempts, "gave up before 4 attempts" + Describe(calls));
    FUZZ_CHECK(config == before, "record changed by a failed read" + Describe(calls));
    return;
  }
  FUZZ_CHECK(headed + 1 == attempts.end(), "went on after a reply header" + Describe(calls));
  const Bytes& reply = headed->received;
  const bool valid = reply.size() >= 33 && Xor(std::span(reply).first(32)) == reply[32];
  FUZZ_CHECK(result == valid, "result against the reply's check byte" + Describe(calls));
  if (!valid) {
    FUZZ_CHECK(config == before, "record changed by a failed read" + Describe(calls));
    return;
  }
  ConverterConfig expected = before;
  ParameterBlock block;
  std::copy_n(reply.begin() + 4, block.size(), block.begin());
  DecodeParameterBlock(block, expected);
  FUZZ_CHECK(config == expected,
             "record is not the reply's block " + test::Hex(block) + Describe(calls));
}

void CheckWriteConfig(FuzzChannel& channel, std::uint8_t) {
  ConverterConfig config = FactoryConfig(Build::English);
  const ConverterConfig before = config;
  ConfigProtocol protocol(channel, config);
  const bool result = protocol.WriteConfig();
  FUZZ_CHECK(config == before, "the write changed the record");

  const ParameterBlock block = EncodeParameterBlock(before);
  Bytes request{0xF7, 0xF8, 0x01, 0x1C};
  request.insert(request.end(), block.begin(), block.end());
  request.push_back(Xor(request));
  CheckAckedExchange(channel, result, request, milliseconds{500}, 0x01);
}

void CheckWaitAck(FuzzChannel& channel, std::uint8_t command) {
  ConverterConfig config = FactoryConfig(Build::English);
  const ConverterConfig before = config;
  ConfigProtocol protocol(channel, config);
  const bool result = protocol.WaitAck(command);
  FUZZ_CHECK(config == before, "waiting for an acknowledgement changed the record");

  const auto& calls = channel.Calls();
  const std::vector<Attempt> attempts = Attempts(calls, kAckRule, false);
  FUZZ_CHECK(attempts.size() == 1, "a lone wait wrote something" + Describe(calls));
  FUZZ_CHECK(channel.DiscardsAt().empty(), "a lone wait threw bytes away" + Describe(calls));
  FUZZ_CHECK(result == IsAck(attempts.front().received, command),
             "result for command " + std::to_string(command) + Describe(calls));
}

void CheckProbeDevice(FuzzChannel& channel, std::uint8_t argument) {
  ConverterConfig config = FactoryConfig(Build::Chinese);
  const ConverterConfig before = config;
  ConfigProtocol protocol(channel, config);
  // Mostly the two models, now and then a value the probe has no byte for.
  const std::int32_t model = static_cast<std::int8_t>(argument) / 64;  // -2 .. 1
  const bool result = protocol.ProbeDevice(model);
  FUZZ_CHECK(config == before, "the probe changed the record");
  if (model != 0 && model != 1) {
    FUZZ_CHECK(!result && channel.Calls().empty() && channel.DiscardsAt().empty(),
               "probe for model " + std::to_string(model));
    return;
  }
  Bytes request{
      0xF7, 0xF8, 0x02, 0x04, 0x20, 0x05, static_cast<std::uint8_t>(model == 0 ? 0x04 : 0x06),
      0x01};
  request.push_back(Xor(request));
  CheckAckedExchange(channel, result, request, milliseconds{120}, 0x02);
}

constexpr std::array kExchanges{CheckReadConfig, CheckWriteConfig, CheckWaitAck, CheckProbeDevice};

}  // namespace
}  // namespace corvane::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace corvane::fuzz;
  FuzzInput in({data, size});
  const auto exchange = kExchanges[in.Byte() % kExchanges.size()];
  const std::uint8_t argument = in.Byte();
  const std::span<const std::uint8_t> schedule = in.Take(in.Byte());
  FuzzChannel channel(schedule, in.Rest());
  exchange(channel, argument);
  return 0;
}
