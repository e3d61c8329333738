// torvik-sim's converter side in process: request framing, the schedule of
// a reply's bytes, and the command line.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "hextext.h"
#include "requestparser.h"
#include "simoptions.h"
#include "transmitplan.h"

namespace corvane::sim {
namespace {

using namespace std::chrono_literals;

// Parses hex text for a case; text that does not parse fails the running test and yields an empty
// vector, so the test goes on with no bytes instead of throwing from value().
std::vector<std::uint8_t> Hex(std::string_view text) {
  const auto bytes = ParseHexBytes(text);
  EXPECT_TRUE(bytes.has_value()) << text;
  return bytes.value_or(std::vector<std::uint8_t>{});
}

// ---- RequestParser ------------------------------------------------------

constexpr std::string_view kRead = "F7 F8 03 01 AA A7";
// A 33-byte write request: four header bytes, the 28 bytes of the factory block and a final check
// byte. WriteInThreeChunks cuts its text at 30 and 60 characters, which at three characters per
// byte gives the parser 10, 10 and 13 bytes.
constexpr std::string_view kDefaultWrite =
    "F7 F8 01 1C 06 08 01 00 0A 01 1C 01 00 00 00 00 FF FF FF FF 01 00 02 00 00 00 00 00 00 00 "
    "01 00 09";

// One parser scenario: the byte chunks to feed, the ordered events they must produce and the count
// of bytes still held at the end.
struct ParserCase {
  const char* name;
  std::vector<std::string> chunks;  // fed one after the other
  std::vector<std::string> events;  // "frame ..." or "skip ..."
  // Bytes the parser keeps after the last chunk, compared with Pending(): 4 for a frame cut short,
  // 1 for a lone head byte that could still start a frame.
  std::size_t pending;
};

// Lets gtest print a failing case by its name rather than dumping the struct's bytes.
void PrintTo(const ParserCase& c, std::ostream* os) {
  *os << c.name;
}

// Joins hex fragments with one space after each part, so the result always ends in a space. The
// parsers accept that, and a string compared against it needs the same trailing space.
std::string Cat(std::initializer_list<std::string_view> parts) {
  std::string text;
  for (std::string_view p : parts) text += std::string(p) + " ";
  return text;
}

// Each run of rejected bytes comes out as one skip event. For example, "01 02 03" ahead of a read
// becomes a single "skip 01 02 03" and then the frame. A head byte at the very end is held rather
// than skipped, since more bytes could complete it.
const ParserCase kParserCases[] = {
    {"WholeRead", {std::string(kRead)}, {"frame F7 F8 03 01 AA A7"}, 0},
    {"ReadByteByByte", {"F7", "F8", "03", "01", "AA", "A7"}, {"frame F7 F8 03 01 AA A7"}, 0},
    {"WriteInThreeChunks",
     {std::string(kDefaultWrite.substr(0, 30)), std::string(kDefaultWrite.substr(30, 30)),
      std::string(kDefaultWrite.substr(60))},
     {"frame " + std::string(kDefaultWrite)},
     0},
    {"OtherModelsProbeIsStillAFrame",
     {"F7 F8 02 04 20 05 06 01 2B"},
     {"frame F7 F8 02 04 20 05 06 01 2B"},
     0},
    {"GarbageBeforeRequest",
     {"01 02 03 F7 F8 03 01 AA A7"},
     {"skip 01 02 03", "frame F7 F8 03 01 AA A7"},
     0},
    {"RepeatedHeadByte", {"F7 F7 F8 03 01 AA A7"}, {"skip F7", "frame F7 F8 03 01 AA A7"}, 0},
    {"UnknownCommandIsNoFrameStart",
     {"F7 F8 05 01 F7 F8 03 01 AA A7"},
     {"skip F7 F8 05 01", "frame F7 F8 03 01 AA A7"},
     0},
    // A wild length must not make the parser wait for 255 more bytes.
    {"WildLengthIsNoFrameStart",
     {"F7 F8 03 FF F7 F8 03 01 AA A7"},
     {"skip F7 F8 03 FF", "frame F7 F8 03 01 AA A7"},
     0},
    {"BadCheckThenGoodRequest",
     {Cat({"F7 F8 03 01 AA A6", kRead})},
     {"skip F7 F8 03 01 AA A6", "frame F7 F8 03 01 AA A7"},
     0},
    // A broken write is given up byte by byte, which finds the read hidden
    // in its payload.
    {"ReadInsideBrokenWrite",
     {Cat({"F7 F8 01 1C", kRead,
           "00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00", "00"})},
     {"skip F7 F8 01 1C", "frame F7 F8 03 01 AA A7",
      "skip 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00"},
     0},
    {"PartialFrameWaits", {"F7 F8 03 01"}, {}, 4},
    {"PartialFrameCompletedLater", {"F7 F8 03 01", "AA A7"}, {"frame F7 F8 03 01 AA A7"}, 0},
    {"TrailingHeadByteWaits", {"01 F7"}, {"skip 01"}, 1},
    {"TwoRequestsInOneChunk",
     {Cat({kRead, "F7 F8 02 04 20 05 04 01 29"})},
     {"frame F7 F8 03 01 AA A7", "frame F7 F8 02 04 20 05 04 01 29"},
     0},
};

// Value-parameterised fixture; every ParserCase runs against a fresh RequestParser.
class RequestParserTest : public testing::TestWithParam<ParserCase> {};

TEST_P(RequestParserTest, FindsFramesAndSkipsTheRest) {
  const ParserCase& c = GetParam();
  RequestParser parser;
  std::vector<std::string> events;
  // Chunks go into the same parser in order, so a frame split across chunks is reported once, on
  // the chunk that completes it.
  for (const std::string& chunk : c.chunks) {
    for (const ParsedInput& input : parser.Feed(Hex(chunk))) {
      // Turns each event into "frame ..." or "skip ..." with its bytes, so one vector comparison
      // checks kinds, contents and order.
      events.push_back((input.kind == ParsedInput::Kind::Frame ? "frame " : "skip ") +
                       FormatHexBytes(input.bytes));
    }
  }
  EXPECT_EQ(events, c.events);
  // Checks bytes still held for a later Feed. Events alone cannot show this, because a held
  // partial frame produces no event.
  EXPECT_EQ(parser.Pending(), c.pending);
}

// Names each instance after its case, so the names must be unique and contain only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Sim, RequestParserTest, testing::ValuesIn(kParserCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- PlanTransmission ---------------------------------------------------

struct PlanCase {
  // Case label used for the instance name and for PrintTo.
  const char* name;
  Pacing pacing;
  // Length of the reply to schedule; zero must give no steps, even with a delay.
  std::size_t byteCount;
  // Expected steps in order. Each sends the half-open byte range [begin, end) at offset `at` from
  // the start of the reply.
  std::vector<TransmitStep> steps;
};

// Prints only the case name when a plan case fails.
void PrintTo(const PlanCase& c, std::ostream* os) {
  *os << c.name;
}

constexpr auto kByteA = std::chrono::nanoseconds(173'611);  // 10 bits at 57600 bit/s

// In "Pieces", 33 bytes in pieces of 10 go out at 0, 50, 100 and 150 ms, and the last piece
// carries bytes 30 to 33. In "WireInDelayedPieces", byte times add up across pieces while the 10
// ms gap adds only between pieces: 5 + kByteA, 5 + 2·kByteA, then 5 + 10 + 3·kByteA.
const PlanCase kPlanCases[] = {
    {"AtOnce", {}, 33, {{0ns, 0, 33}}},
    {"Delayed", {.delay = 200ms}, 33, {{200ms, 0, 33}}},
    {"Pieces",
     {.pieceSize = 10, .pieceGap = 50ms},
     33,
     {{0ms, 0, 10}, {50ms, 10, 20}, {100ms, 20, 30}, {150ms, 30, 33}}},
    {"PiecesLargerThanReply", {.pieceSize = 64, .pieceGap = 50ms}, 5, {{0ms, 0, 5}}},
    {"Wire", {.byteTime = kByteA}, 3, {{kByteA, 0, 1}, {2 * kByteA, 1, 2}, {3 * kByteA, 2, 3}}},
    {"WireInDelayedPieces",
     {.delay = 5ms, .pieceSize = 2, .pieceGap = 10ms, .byteTime = kByteA},
     3,
     {{5ms + kByteA, 0, 1}, {5ms + 2 * kByteA, 1, 2}, {15ms + 3 * kByteA, 2, 3}}},
    {"Nothing", {.delay = 5ms}, 0, {}},
};

// Value-parameterised fixture over the transmission plan cases.
class PlanTransmissionTest : public testing::TestWithParam<PlanCase> {};

TEST_P(PlanTransmissionTest, Schedules) {
  const PlanCase& c = GetParam();
  const std::vector<TransmitStep> steps = PlanTransmission(c.byteCount, c.pacing);
  // Checks the step count fatally first, so the loop below never indexes past the expected vector.
  ASSERT_EQ(steps.size(), c.steps.size());
  for (std::size_t i = 0; i < steps.size(); ++i) {
    // Tags any mismatch with the index of the step that differs.
    SCOPED_TRACE(i);
    // Durations of different units (ns, ms) compare by value, since chrono converts both sides to
    // a common type.
    EXPECT_EQ(steps[i].at, c.steps[i].at);
    EXPECT_EQ(steps[i].begin, c.steps[i].begin);
    EXPECT_EQ(steps[i].end, c.steps[i].end);
  }
}

INSTANTIATE_TEST_SUITE_P(Sim, PlanTransmissionTest, testing::ValuesIn(kPlanCases),
                         [](const auto& info) { return std::string(info.param.name); });

// On model A, wire pacing gives ten bits at 57600 bit/s per byte. On model B it gives 520833 ns,
// ten bits at 19200 bit/s. The piece gap stays zero until a piece size is set, then becomes 100
// ms.
TEST(PacingFor, WireSpeedFollowsTheModelAndGapNeedsPieces) {
  SimOptions options;
  options.wire = true;
  EXPECT_EQ(PacingFor(options).byteTime, kByteA);
  options.model = SimModel::TorvikB;
  EXPECT_EQ(PacingFor(options).byteTime, std::chrono::nanoseconds(520'833));
  EXPECT_EQ(PacingFor(options).pieceGap, 0ms);
  options.pieceSize = 4;
  EXPECT_EQ(PacingFor(options).pieceGap, 100ms);
}

// ---- ParseSimOptions ----------------------------------------------------

SimOptionsResult Parse(std::vector<std::string_view> args) {
  // Lets tests pass a braced list of string literals as the argument list.
  return ParseSimOptions(args);
}

// Sets every option once. The --block value has a space in the middle of its digits, and the check
// below shows it is still read as 28 bytes.
TEST(ParseSimOptions, ReadsEveryOption) {
  const SimOptionsResult r = Parse({"--model",
                                    "B",
                                    "--block",
                                    "0108010203001400123456780000 00FF020105010180FFFFFFF80402",
                                    "--silent",
                                    "--ignore",
                                    "3",
                                    "--pieces",
                                    "7",
                                    "--piece-gap",
                                    "20",
                                    "--bad-check",
                                    "--ack-command",
                                    "03",
                                    "--ack-marker",
                                    "14",
                                    "--stray",
                                    "55 aa",
                                    "--stray-every",
                                    "--delay",
                                    "250",
                                    "--wire",
                                    "--vanish-after",
                                    "0",
                                    "--flood",
                                    "1000",
                                    "--forget-writes",
                                    "--unacked-writes",
                                    "2",
                                    "--trace",
                                    "--trace-monotonic"});
  // Fatal, so a parse error stops the test before the field checks read unset options.
  ASSERT_EQ(r.error, "");
  const SimOptions& o = r.options;
  EXPECT_EQ(o.model, SimModel::TorvikB);
  EXPECT_EQ(FormatHexBytes(o.block),
            "01 08 01 02 03 00 14 00 12 34 56 78 00 00 00 FF 02 01 05 01 01 80 FF FF FF F8 04 02");
  EXPECT_TRUE(o.silent);
  EXPECT_EQ(o.ignoreCount, 3u);
  EXPECT_EQ(o.pieceSize, 7u);
  EXPECT_EQ(o.pieceGap, 20ms);
  EXPECT_TRUE(o.badCheck);
  // The two hex digits "03" become a single byte.
  EXPECT_EQ(o.ackCommand, 0x03);
  EXPECT_EQ(o.ackMarker, 0x14);
  // The stray text was given in lower case; comparing with upper-case "55 AA" shows hex case does
  // not matter.
  EXPECT_EQ(o.stray, Hex("55 AA"));
  EXPECT_TRUE(o.strayEvery);
  // One --delay value gives a one-element list.
  EXPECT_EQ(o.delays, std::vector<std::chrono::milliseconds>{250ms});
  EXPECT_TRUE(o.wire);
  // A zero count is kept as given here, unlike --flood and --pieces, which refuse zero in the
  // bad-argument cases.
  EXPECT_EQ(o.vanishAfter, 0u);
  EXPECT_EQ(o.flood, 1000u);
  EXPECT_TRUE(o.forgetWrites);
  EXPECT_EQ(o.unackedWrites, 2u);
  EXPECT_TRUE(o.trace);
  EXPECT_TRUE(o.traceMonotonic);
}

// With no arguments, the simulator is model A holding the factory block, and every fault switch is
// off.
TEST(ParseSimOptions, DefaultsToAFactoryTorvikAWithoutFaults) {
  const SimOptionsResult r = Parse({});
  ASSERT_EQ(r.error, "");
  EXPECT_FALSE(r.showHelp);
  EXPECT_EQ(r.options.model, SimModel::TorvikA);
  EXPECT_EQ(FormatHexBytes(r.options.block),
            "06 08 01 00 0A 01 1C 01 00 00 00 00 FF FF FF FF 01 00 02 00 00 00 00 00 00 00 01 00");
  EXPECT_FALSE(r.options.silent || r.options.badCheck || r.options.wire || r.options.trace ||
               r.options.forgetWrites);
  // The acknowledgement overrides and counts all default to zero.
  EXPECT_FALSE(r.options.ackCommand || r.options.ackMarker || r.options.vanishAfter ||
               r.options.flood);
}

// "1500,1500,300" gives the first three replies those delays; every later reply reuses the last
// value, so replies 3 and 4 also wait 300 ms.
TEST(ParseSimOptions, ADelayListGivesTheRepliesTheirDelaysInTurn) {
  const SimOptionsResult r = Parse({"--delay", "1500,1500,300"});
  ASSERT_EQ(r.error, "");
  const std::vector<std::chrono::milliseconds> expected{1500ms, 1500ms, 300ms, 300ms, 300ms};
  for (std::size_t reply = 0; reply < expected.size(); ++reply) {
    SCOPED_TRACE(reply);
    EXPECT_EQ(DelayOfReply(r.options, reply), expected[reply]);
    // Pacing for a given reply takes its delay from the same list as DelayOfReply.
    EXPECT_EQ(PacingFor(r.options, reply).delay, expected[reply]);
  }
  // Without --delay, any reply index has no delay.
  EXPECT_EQ(DelayOfReply(Parse({}).options, 3), 0ms);
}

// Once --help is seen, nothing after it is read, so the unknown "--bogus" raises no error.
TEST(ParseSimOptions, HelpStopsReading) {
  const SimOptionsResult r = Parse({"--help", "--bogus"});
  EXPECT_TRUE(r.showHelp);
  EXPECT_EQ(r.error, "");
  for (std::string_view option :
       {"--silent", "--ignore", "--pieces", "--piece-gap", "--bad-check", "--ack-command",
        "--ack-marker", "--stray", "--stray-every", "--delay", "--wire", "--vanish-after",
        "--flood", "--forget-writes", "--trace", "--trace-monotonic", "--unacked-writes", "--model",
        "--block"}) {
    // The usage text must mention every option the parser reads.
    EXPECT_NE(SimUsage().find(option), std::string_view::npos) << option;
  }
}

// An argument list that must be refused, with the option its error message must name.
struct BadArgsCase {
  const char* name;
  std::vector<std::string_view> args;
  std::string_view culprit;  // named in the error text
};

void PrintTo(const BadArgsCase& c, std::ostream* os) {
  *os << c.name;
}

// Shows the rules: --block must be 28 bytes (3 and 29 are refused); hex needs digit pairs;
// --ack-command takes one byte; counts must be plain non-negative numbers; --pieces and --flood
// must be above zero; delay lists allow no empty entries or units; --piece-gap, --stray-every and
// --trace-monotonic each need their companion option.
const BadArgsCase kBadArgs[] = {
    {"UnknownOption", {"--frobnicate"}, "--frobnicate"},
    {"MissingValue", {"--delay"}, "--delay"},
    {"UnknownModel", {"--model", "C"}, "--model"},
    {"ShortBlock", {"--block", "06 08 01"}, "--block"},
    {"LongBlock",
     {"--block",
      "06 08 01 00 0A 01 1C 01 00 00 00 00 FF FF FF FF 01 00 02 00 00 00 00 00 00 00 01 00 00"},
     "--block"},
    {"UnpairedDigit", {"--stray", "5 5"}, "--stray"},
    {"NotHex", {"--stray", "GG"}, "--stray"},
    {"TwoByteCommand", {"--ack-command", "0103"}, "--ack-command"},
    {"NegativeCount", {"--ignore", "-1"}, "--ignore"},
    {"TrailingJunk", {"--delay", "10ms"}, "--delay"},
    {"EmptyDelayInList", {"--delay", "10,,20"}, "--delay"},
    {"TrailingComma", {"--delay", "10,"}, "--delay"},
    {"ZeroPieces", {"--pieces", "0"}, "--pieces"},
    {"ZeroFlood", {"--flood", "0"}, "--flood"},
    {"GapWithoutPieces", {"--piece-gap", "10"}, "--piece-gap"},
    {"EveryWithoutStray", {"--stray-every"}, "--stray-every"},
    {"MonotonicWithoutTrace", {"--trace-monotonic"}, "--trace-monotonic"},
    {"UnackedWritesNotACount", {"--unacked-writes", "x"}, "--unacked-writes"},
};

// Value-parameterised fixture over the refused argument lists.
class BadArgsTest : public testing::TestWithParam<BadArgsCase> {};

TEST_P(BadArgsTest, NamesTheCulprit) {
  const SimOptionsResult r = ParseSimOptions(GetParam().args);
  // Only checks that the message contains the option name, so the wording can change freely.
  EXPECT_NE(r.error.find(GetParam().culprit), std::string::npos) << r.error;
}

// Instance names come from the case names, which must stay unique.
INSTANTIATE_TEST_SUITE_P(Sim, BadArgsTest, testing::ValuesIn(kBadArgs),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace corvane::sim
