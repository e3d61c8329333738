/*
 * Drives ConfigProtocol against a ScriptedChannel, which plays back queued arrivals and timeouts
 * and records every write, read size, timeout and discard. The tests fix what each exchange sends
 * and the timeouts it uses. An exchange makes up to four attempts, and some bad replies end it at
 * once while others are retried. Leftover bytes are thrown away once per exchange, before its
 * first request. Failed exchanges and writes leave the configuration unchanged. Each exchange
 * reports how it ended and how many attempts it took, with an observer told of each attempt.
 */
#include "configprotocol.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>

#include "configframe.h"
#include "hexbytes.h"
#include "scriptedchannel.h"

namespace corvane {
namespace {

using std::chrono::milliseconds;
using test::Bytes;
using test::Hex;
using test::ScriptedChannel;

// A converter's block that differs from the factory values in every group.
const ParameterBlock kConverterBlock = [] {
  ConverterConfig c;
  c.SerialBaudrate = 9;
  c.SerialParity = 2;
  c.CanBaudrate = 0;
  c.CanBTR0 = "4F";
  c.CanBTR1 = "2E";
  c.CanFrameType = 1;
  c.CanFiterMode = 1;
  c.CanID = "12 34 56 78";
  c.CanAcptCode = "00 00 01 23";
  c.CanAcptMask = "00 00 00 FF";
  c.TranMode = 1;
  c.TranSpace = 5;
  return EncodeParameterBlock(c);
}();

// The converter's reply is a ReadParameters frame built from the block, copied into a vector so
// tests can cut, alter or prefix it.
std::vector<std::uint8_t> ReadReply(const ParameterBlock& block = kConverterBlock) {
  const ParameterFrame frame = BuildParameterFrame(FrameCommand::ReadParameters, block);
  return {frame.begin(), frame.end()};
}

class ConfigProtocolTest : public testing::Test {
 protected:
  std::size_t WriteCount() const { return channel.Writes().size(); }

  ScriptedChannel channel;
  ConverterConfig config = FactoryConfig(Build::English);
  ConfigProtocol protocol{channel, config};
};

TEST_F(ConfigProtocolTest, ReadDecodesAWholeReply) {
  channel.Arrive(ReadReply());
  ASSERT_TRUE(protocol.ReadConfig());
  EXPECT_EQ(config.SerialBaudrate, 9);
  EXPECT_EQ(config.CanBTR0, "4F");
  EXPECT_EQ(config.CanID, "12 34 56 78");
  EXPECT_EQ(config.TranMode, 1);
  // CanCustomMask is not set in the block's source record, so its value comes from decoding the
  // block.
  EXPECT_EQ(config.CanCustomMask, 1);

  const auto& calls = channel.Calls();
  // A whole reply in one arrival takes exactly two calls: the request written with a 100 ms
  // timeout, then one read asking for 64 bytes with a 1 s timeout.
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(Hex(calls[0].bytes), "F7 F8 03 01 AA A7");
  EXPECT_EQ(calls[0].timeout, milliseconds(100));
  EXPECT_EQ(calls[1].requested, 64u);
  EXPECT_EQ(calls[1].timeout, milliseconds(1000));
}

TEST_F(ConfigProtocolTest, ReadAssemblesPiecesAndIgnoresBytesBeyondTheFrame) {
  std::vector<std::uint8_t> reply = ReadReply();
  // The reply's 33 bytes arrive as 3, then 29, then the last byte followed by two extra bytes that
  // must be ignored.
  channel.Arrive({reply.begin(), reply.begin() + 3});
  channel.Arrive({reply.begin() + 3, reply.begin() + 32});
  std::vector<std::uint8_t> tail{reply.back(), 0x55, 0x66};
  channel.Arrive(tail);
  ASSERT_TRUE(protocol.ReadConfig());
  EXPECT_EQ(config.SerialBaudrate, 9);
  // after 32 bytes the last read may still ask for 64: the buffer has room
  const auto& calls = channel.Calls();
  ASSERT_EQ(calls.size(), 4u);
  EXPECT_EQ(calls[3].requested, 64u);
}

TEST_F(ConfigProtocolTest, SilentConverterGetsFourAttempts) {
  const ConverterConfig before = config;
  EXPECT_FALSE(protocol.ReadConfig());
  EXPECT_EQ(WriteCount(), 4u);
  // Eight calls mean the read does not end early on silence.
  EXPECT_EQ(channel.Calls().size(), 8u);  // each attempt: one write, one empty read
  EXPECT_EQ(config, before);
}

// Each failing first attempt, followed by a good reply: which of them try
// again and which end the exchange at once.
struct FirstAttemptCase {
  const char* name;
  std::vector<std::uint8_t> first;
  bool retried;
  ExchangeEnd end;  // how the exchange ends
};

class ReadFirstAttemptTest : public ConfigProtocolTest,
                             public testing::WithParamInterface<FirstAttemptCase> {};

// The bytes that arrive decide the outcome. A reply whose four-byte header is wrong or missing is
// retried, and the good reply queued behind it then succeeds. Once the header matches, a bad check
// byte or a cut-off frame ends the exchange after one attempt.
TEST_P(ReadFirstAttemptTest, RetriesOnlyWhatTheHeaderRejects) {
  const FirstAttemptCase& k = GetParam();
  const ConverterConfig before = config;
  channel.Arrive(k.first);
  // Without this timeout, the good reply behind a short first arrival would join the same
  // attempt's bytes.
  if (k.first.size() < kParameterFrameSize) channel.TimeOut();  // the reply ends here
  channel.Arrive(ReadReply());
  const ExchangeResult result = protocol.ReadConfig();
  const bool ok = result.Ok();
  EXPECT_EQ(ok, k.retried) << k.name;
  EXPECT_EQ(result.end, k.end) << k.name;
  EXPECT_EQ(result.attempts, k.retried ? 2 : 1) << k.name;
  EXPECT_EQ(WriteCount(), k.retried ? 2u : 1u) << k.name;
  if (!ok) {
    EXPECT_EQ(config, before) << k.name;
  }
}

std::vector<std::uint8_t> WithBadCheck() {
  auto r = ReadReply();
  // Flipping the lowest bit of the last byte breaks only the check.
  r.back() ^= 0x01;
  return r;
}

// Prefix(4) is exactly the header, and Prefix(3) stops inside it.
std::vector<std::uint8_t> Prefix(std::size_t n) {
  auto r = ReadReply();
  r.resize(n);
  return r;
}

// A leading zero means the frame no longer starts at the first byte, so the header check fails.
std::vector<std::uint8_t> AfterStray() {
  auto r = ReadReply();
  r.insert(r.begin(), 0x00);
  return r;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ReadFirstAttemptTest,
    testing::Values(
        FirstAttemptCase{"wrong check byte", WithBadCheck(), false, ExchangeEnd::WrongCheck},
        FirstAttemptCase{"header then cut short", Prefix(20), false, ExchangeEnd::NotTheReply},
        FirstAttemptCase{"header only", Prefix(4), false, ExchangeEnd::NotTheReply},
        FirstAttemptCase{"cut before header", Prefix(3), true, ExchangeEnd::Answered},
        FirstAttemptCase{"stray byte first", AfterStray(), true, ExchangeEnd::Answered},
        FirstAttemptCase{"acknowledgement instead", Bytes("F7 F8 01 13 1D"), true,
                         ExchangeEnd::Answered},
        FirstAttemptCase{"other command", Bytes("F7 F8 01 1C 00 00 00"), true,
                         ExchangeEnd::Answered},
        FirstAttemptCase{"wrong length byte", Bytes("F7 F8 03 1B 00"), true,
                         ExchangeEnd::Answered}),
    [](const testing::TestParamInfo<FirstAttemptCase>& info) {
      std::string name = info.param.name;
      // Test parameter names may hold only letters, digits and underscores, so spaces are
      // replaced.
      std::replace(name.begin(), name.end(), ' ', '_');
      return name;
    });

TEST_F(ConfigProtocolTest, LeftoverBytesFailTheNextExchange) {
  // An acknowledgement to an earlier exchange that comes only after this
  // one has thrown its leftovers away and sent its request: the first
  // attempt collects it with the reply behind it and fails on the header;
  // the converter answers the second request again.
  channel.Arrive(Bytes("F7 F8 01 13 1D"));
  channel.Arrive(ReadReply());
  channel.Arrive(ReadReply());
  // The first reply sits behind the stray acknowledgement and is rejected with it, and the second
  // reply answers the retry.
  EXPECT_TRUE(protocol.ReadConfig());
  EXPECT_EQ(WriteCount(), 2u);
}

TEST_F(ConfigProtocolTest, WriteSendsTheEncodedRecordUntilAcknowledged) {
  channel.Arrive(Bytes("F7 F8 03 13 1F"));  // acknowledges another command
  channel.Arrive(Bytes("F7 F8 01 14 1A"));  // wrong fourth byte
  channel.Arrive(Bytes("F7 F8"));           // in pieces...
  channel.Arrive(Bytes("01 13 1D"));        // ...assembled
  const ConverterConfig before = config;
  ASSERT_TRUE(protocol.WriteConfig());
  EXPECT_EQ(config, before);
  const auto writes = channel.Writes();
  // Each rejected acknowledgement costs one attempt: another command's acknowledgement, then a
  // wrong fourth byte, then the one assembled from two pieces.
  ASSERT_EQ(writes.size(), 3u);
  EXPECT_EQ(Hex(writes[0].bytes),
            "F7 F8 01 1C 06 08 01 00 0A 01 1C 01 00 00 00 00 FF FF FF FF 01 00 02 00 00 00 00 00 "
            "00 00 01 00 09");
  // The write and every read of the write exchange use 500 ms.
  EXPECT_EQ(writes[0].timeout, milliseconds(500));
  for (const auto& call : channel.Calls()) {
    if (!call.write) {
      EXPECT_EQ(call.timeout, milliseconds(500));
    }
  }
}

TEST_F(ConfigProtocolTest, WriteFailsAfterFourUnansweredAttempts) {
  // Four bytes never complete an acknowledgement, so all four attempts go unanswered.
  channel.Arrive(Bytes("F7 F8 01 13"));  // cut short: no acknowledgement
  EXPECT_FALSE(protocol.WriteConfig());
  EXPECT_EQ(WriteCount(), 4u);
}

TEST_F(ConfigProtocolTest, WaitAckNeverAsksForMoreThanTheRoomLeft) {
  channel.Arrive(Bytes("F7 F8"));
  channel.Arrive(Bytes("01"));
  channel.Arrive(Bytes("13 1D"));
  EXPECT_TRUE(protocol.WaitAck(0x01));
  const auto& calls = channel.Calls();
  ASSERT_EQ(calls.size(), 3u);
  // The wait never asks for more than its 32 bytes of room. It asks for 32, then 30 after two
  // bytes, then 29 after three, unlike the reply read, which can still ask for 64 after 32 bytes.
  EXPECT_EQ(calls[0].requested, 32u);
  EXPECT_EQ(calls[1].requested, 30u);
  EXPECT_EQ(calls[2].requested, 29u);
}

TEST_F(ConfigProtocolTest, ProbeSendsTheModelByteAndStopsAtTheFirstAcknowledgement) {
  // The first probe attempt times out, so the acknowledgement for command 02 answers the second.
  channel.TimeOut();
  channel.Arrive(Bytes("F7 F8 02 13 1E"));
  EXPECT_TRUE(protocol.ProbeDevice(1));
  const auto writes = channel.Writes();
  ASSERT_EQ(writes.size(), 2u);
  EXPECT_EQ(Hex(writes[0].bytes), "F7 F8 02 04 20 05 06 01 2B");
  EXPECT_EQ(writes[0].timeout, milliseconds(120));
}

TEST_F(ConfigProtocolTest, ProbeFailsAfterFourAttemptsOrForAnUnknownModel) {
  EXPECT_FALSE(protocol.ProbeDevice(0));
  EXPECT_EQ(WriteCount(), 4u);
  EXPECT_FALSE(protocol.ProbeDevice(2));
  // Model 2 fails before any write, so the count stays at the first probe's four.
  EXPECT_EQ(WriteCount(), 4u);  // nothing sent for a model without a probe byte
}

// An exchange and what its converter answers when it does.
struct ExchangeCase {
  const char* name;
  std::function<ExchangeResult(ConfigProtocol&)> run;
  // A null answer stands for the read reply frame built from the converter's block.
  const char* answer;
};

const ExchangeCase kExchanges[] = {
    {"Read", [](ConfigProtocol& p) { return p.ReadConfig(); }, nullptr},
    {"Write", [](ConfigProtocol& p) { return p.WriteConfig(); }, "F7 F8 01 13 1D"},
    {"Probe", [](ConfigProtocol& p) { return p.ProbeDevice(0); }, "F7 F8 02 13 1E"},
};

class EachExchangeTest : public ConfigProtocolTest,
                         public testing::WithParamInterface<ExchangeCase> {
 protected:
  std::vector<std::uint8_t> Answer() const {
    return GetParam().answer ? Bytes(GetParam().answer) : ReadReply();
  }
};

TEST_P(EachExchangeTest, ThrowsLeftoversAwayOnceBeforeItsFirstRequest) {
  // Answered only on the third attempt: the attempts in between keep what
  // arrives, nothing is thrown away between them.
  channel.TimeOut();
  channel.TimeOut();
  channel.Arrive(Answer());
  EXPECT_TRUE(GetParam().run(protocol));
  EXPECT_EQ(WriteCount(), 3u);
  // DiscardsAt holds the call index at which leftovers were thrown away. 0 means before the first
  // call, so retries keep whatever arrives.
  EXPECT_EQ(channel.DiscardsAt(), std::vector<std::size_t>{0});

  // The next exchange throws away again, before its own first request.
  const std::size_t callsBefore = channel.Calls().size();
  channel.Arrive(Answer());
  EXPECT_TRUE(GetParam().run(protocol));
  EXPECT_EQ(channel.DiscardsAt(), (std::vector<std::size_t>{0, callsBefore}));
}

TEST_P(EachExchangeTest, AStopSendsNoFurtherRequest) {
  // A stop after 0, 1 or 3 writes must end the exchange with no further write and with the
  // configuration untouched.
  for (std::size_t sentBeforeTheStop : {0u, 1u, 3u}) {
    SCOPED_TRACE(sentBeforeTheStop);
    ScriptedChannel stopping;
    ConverterConfig values = FactoryConfig(Build::English);
    const ConverterConfig before = values;
    ConfigProtocol exchange(stopping, values);
    stopping.StopAfterWrites(sentBeforeTheStop);
    EXPECT_FALSE(GetParam().run(exchange));
    EXPECT_EQ(stopping.Writes().size(), sentBeforeTheStop);
    EXPECT_EQ(values, before);
  }
}

// How an exchange ends when no answer comes, by what the port brought: the
// case each exchange reports, and the requests it sent.
struct UnansweredCase {
  const char* name;
  std::vector<std::vector<std::uint8_t>> arrivals;  // one chunk per attempt, empty: nothing
  std::optional<ByteChannel::PortState> state;      // from the second request on
  ExchangeEnd end;
  int attempts;
};

// Silence ends as NoByte and any arrived bytes as NotTheReply, even when the port later refuses. A
// refusing port is still tried four times, but a gone device ends after its first attempt.
const UnansweredCase kUnanswered[] = {
    {"silent", {}, std::nullopt, ExchangeEnd::NoByte, 4},
    {"only noise", {Bytes("00 11"), Bytes("22"), Bytes("33"), Bytes("44")}, std::nullopt,
     ExchangeEnd::NotTheReply, 4},
    {"noise once, then silent", {Bytes("55")}, std::nullopt, ExchangeEnd::NotTheReply, 4},
    {"device gone", {}, ByteChannel::PortState::Gone, ExchangeEnd::DeviceGone, 1},
    {"port refuses", {}, ByteChannel::PortState::Refused, ExchangeEnd::PortRefused, 4},
    {"port refuses, bytes came", {Bytes("55")}, ByteChannel::PortState::Refused,
     ExchangeEnd::NotTheReply, 4},
};

TEST_P(EachExchangeTest, SaysWhyNoAnswerCame) {
  for (const UnansweredCase& k : kUnanswered) {
    SCOPED_TRACE(k.name);
    ScriptedChannel port;
    ConverterConfig values = FactoryConfig(Build::English);
    ConfigProtocol exchange(port, values);
    for (const auto& chunk : k.arrivals) {
      if (chunk.empty()) {
        port.TimeOut();
        continue;
      }
      port.Arrive(chunk);
      port.TimeOut();  // the attempt's collecting ends here
    }
    // The port state takes effect only after the first write, so the first attempt runs normally.
    if (k.state) port.SetStateAfterWrites(*k.state, 1);
    std::vector<int> told;
    // The observer must hear each attempt number once, in order, from 1 up to the count reported.
    exchange.SetAttemptObserver([&](ExchangeKind, int attempt) { told.push_back(attempt); });
    const ExchangeResult result = GetParam().run(exchange);
    EXPECT_FALSE(result);
    EXPECT_EQ(result.end, k.end);
    EXPECT_EQ(result.attempts, k.attempts);
    EXPECT_EQ(static_cast<int>(port.Writes().size()), k.attempts);
    std::vector<int> expected;
    for (int n = 1; n <= k.attempts; ++n) expected.push_back(n);
    EXPECT_EQ(told, expected);
  }
}

TEST_P(EachExchangeTest, AStopSaysStopped) {
  ScriptedChannel stopping;
  ConverterConfig values = FactoryConfig(Build::English);
  ConfigProtocol exchange(stopping, values);
  // Stopping after the first write reports Stopped with that one attempt counted.
  stopping.StopAfterWrites(1);
  const ExchangeResult result = GetParam().run(exchange);
  EXPECT_EQ(result.end, ExchangeEnd::Stopped);
  EXPECT_EQ(result.attempts, 1);
}

TEST_F(ConfigProtocolTest, AnAcknowledgementWaitAloneThrowsNothingAway) {
  channel.Arrive(Bytes("F7 F8 01 13 1D"));
  EXPECT_TRUE(protocol.WaitAck(0x01));
  // Unlike the three exchanges, a bare acknowledgement wait does not throw leftovers away.
  EXPECT_TRUE(channel.DiscardsAt().empty());
}

INSTANTIATE_TEST_SUITE_P(Exchanges, EachExchangeTest, testing::ValuesIn(kExchanges),
                         [](const testing::TestParamInfo<ExchangeCase>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
}  // namespace corvane
