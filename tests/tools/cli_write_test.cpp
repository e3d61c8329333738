// corvane-cli write against torvik-sim: what each file puts on the wire (or
// keeps off it), patches over what the converter holds, and --verify.
#include <gtest/gtest.h>

#include <sstream>

#include "clisim.h"
#include "configfile.h"

namespace corvane {
namespace {

using test::CliRun;
using test::CliSimTest;
using test::Contains;
using test::kOtherBlock;
using test::RecordOf;
using test::SimProcess;

constexpr const char* kFactoryBlock =
    "06 08 01 00 0A 01 1C 01 00 00 00 00 FF FF FF FF 01 00 02 00 00 00 00 00 00 00 01 00";

// `block` with the bytes from `at` on replaced: Patch(kFactoryBlock, 18, "2C").
std::string Patch(std::string block, std::size_t at, const std::string& bytes) {
  return block.replace(3 * at, bytes.size(), bytes);
}

// What the converter received: the blocks of its write requests and the
// number of read requests, from its trace once it has stopped.
struct Received {
  std::vector<std::string> writes;
  int reads = 0;
};

Received ReceivedBy(SimProcess& sim) {
  sim.Stop();
  Received received;
  std::istringstream trace(sim.Stderr());
  const std::string write = "rx F7 F8 01 1C ";
  for (std::string line; std::getline(trace, line);) {
    if (Contains(line, "rx F7 F8 03 01 AA A7")) ++received.reads;
    const std::size_t at = line.find(write);
    if (at != std::string::npos) received.writes.push_back(line.substr(at + write.size(), 83));
  }
  return received;
}

// A `read` over a converter that holds the factory block, edited into a
// complete file.
std::string CompleteFile(const std::string& key, const std::string& value) {
  std::string text = RecordOf(kFactoryBlock);
  const std::size_t at = text.find("\n" + key + "=") + 1;
  return text.replace(at, text.find('\n', at) - at, key + "=" + value);
}

struct WriteCase {
  std::string name;
  std::vector<std::string> args;  // after write; the port is added
  std::string input;              // standard input
  int code;
  std::string written;  // the block written; empty: nothing
  int reads;            // read requests the converter saw
  std::string err;      // part of standard error; empty: none at all
};

// Each file against a converter holding the factory block.
TEST_F(CliSimTest, EachFileWritesWhatItSaysOrNothing) {
  const std::string F = kFactoryBlock;
  const std::string directory = m_dir / "dev";
  std::filesystem::create_directories(directory);
  const std::string large = m_dir.Write("large.ini", std::string(kConfigFileLimit + 1, ';'));
  const std::string utf16 = m_dir.Write("utf16.ini", std::string("\xFF\xFE[\0C\0", 6));
  const std::string bom = m_dir.Write("bom.ini", "\xEF\xBB\xBF[CORVANE]\r\nTranSpace=3\r\n");
  const std::vector<WriteCase> cases = {
      // hexadecimal texts the codec would read otherwise than written
      {"short identifier",
       {"-"},
       "[CORVANE]\nCanID=123\n",
       kExitUsage,
       "",
       0,
       "corvane-cli: <stdin>:2: CanID=123 is not a four-byte hexadecimal value; expected 00 00 01 "
       "23, 0000 0123 or 00000123\ncorvane-cli: nothing written\n"},
      {"short code", {"-"}, "[CORVANE]\nCanAcptCode=7FF\n", kExitUsage, "", 0, "CanAcptCode=7FF"},
      {"0x", {"-"}, "[CORVANE]\nCanAcptMask=0x000007FF\n", kExitUsage, "", 0, "without 0x"},
      {"quoted", {"-"}, "[CORVANE]\nCanID=\"00 00 01 23\"\n", kExitUsage, "", 0, "quotes"},
      {"not a digit", {"-"}, "[CORVANE]\nCanID=00 0G 01 23\n", kExitUsage, "", 0, "00 0G 01 23"},
      {"written forms",
       {"-"},
       "[CORVANE]\nCanID=0000 0123\nCanAcptCode=00000123\n",
       kExitOk,
       Patch(Patch(F, 8, "24 60 00 00"), 22, "24 60 00 00"),
       1,
       ""},
      // an identifier wider than the frame format: sent, and said
      {"wide identifier",
       {"-"},
       "[CORVANE]\nCanID=00 00 08 01\n",
       kExitOk,
       Patch(F, 22, "00 20 00 00"),
       1,
       "corvane-cli: warning: <stdin>:2: CanID=00 00 08 01 is wider than a standard-frame "
       "identifier (11 bits); the converter will hold 00 00 00 01"},
      {"wide identifier, strict",
       {"-", "--strict"},
       "[CORVANE]\nCanID=00 00 08 01\n",
       kExitUsage,
       "",
       1,
       "corvane-cli: nothing written: 1 warning with --strict\n"},
      // nothing to write
      {"empty input", {"-"}, "", kExitUsage, "", 0, "<stdin>: holds no configuration"},
      {"/dev/null",
       {"/dev/null"},
       "",
       kExitUsage,
       "",
       0,
       "/dev/null: is a character device, not a regular file"},
      {"no section", {"-"}, "TranSpace=3\n", kExitUsage, "", 0, "has no [CORVANE] line"},
      {"no keys", {"-"}, "[CORVANE]\n", kExitUsage, "", 0, "holds no keys"},
      {"unknown key", {"-"}, "[CORVANE]\nCanBaudrat=3\n", kExitUsage, "", 0, "unknown key"},
      // files that are none
      {"directory", {directory}, "", kExitUsage, "", 0, directory + ": is a directory"},
      {"over 1 MiB", {large}, "", kExitUsage, "", 0, "is larger than 1 MiB"},
      {"UTF-16", {utf16}, "", kExitUsage, "", 0, "is UTF-16 text"},
      {"UTF-8 with a byte-order mark", {bom}, "", kExitOk, Patch(F, 18, "03"), 1, ""},
      // keys the filter mode does not send
      {"dual filter, whole code",
       {"-"},
       "[CORVANE]\nCanFiterMode=0\nCanAcptCode=00 00 07 FF\nCanAcptCodeLeft=00 00\n"
       "CanAcptCodeRight=01 23\nCanAcptMaskLeft=00 00\nCanAcptMaskRight=00 00\n",
       kExitOk,
       Patch(F, 7, "00 24 60 00 00 00 1F 00 1F"),
       1,
       "<stdin>:3: CanAcptCode=00 00 07 FF is not sent in dual-filter mode"},
      {"single filter, halves",
       {"-"},
       "[CORVANE]\nCanAcptCode=00 00 01 23\nCanAcptCodeLeft=01 23\n",
       kExitOk,
       Patch(F, 8, "24 60 00 00"),
       1,
       "<stdin>:3: CanAcptCodeLeft=01 23 and CanAcptCodeRight=00 00 (which the file does not "
       "set) are not sent in single-filter mode"},
      // a bit-rate preset and its pair
      {"preset alone",
       {"-"},
       "[CORVANE]\nCanBaudrate=12\n",
       kExitOk,
       Patch(F, 4, "0C 00 1C"),
       1,
       ""},
      {"preset and another pair",
       {"-"},
       "[CORVANE]\nCanBaudrate=12\nCanBTR0=01\nCanBTR1=1C\n",
       kExitOk,
       Patch(F, 4, "0C 01 1C"),
       1,
       "are not the pair of CanBaudrate=12"},
      // the model
      {"other model",
       {"-"},
       "[CORVANE]\nDeviceType=1\nTranSpace=3\n",
       kExitOk,
       Patch(F, 18, "03"),
       1,
       "<stdin>:2: DeviceType=1 (TORVIK-B) differs from --model A, which talks to a TORVIK-A at "
       "57600 bit/s"},
      // values the block cannot carry as given
      {"frame gap over a byte",
       {"-"},
       "[CORVANE]\nTranSpace=300\n",
       kExitOk,
       Patch(F, 18, "2C"),
       1,
       "TranSpace=300 does not fit its byte; the converter will hold 44"},
      {"list index",
       {"-"},
       "[CORVANE]\nTranMode=5\n",
       kExitOk,
       Patch(F, 16, "06"),
       1,
       "TranMode=5 is outside its list (0 to 2)"},
      {"frame gap over a byte, strict",
       {"-", "--strict"},
       "[CORVANE]\nTranSpace=300\n",
       kExitUsage,
       "",
       1,
       "nothing written: 1 warning with --strict"},
      // a complete file is written as it stands, without a read
      {"complete", {"-"}, CompleteFile("TranSpace", "9"), kExitOk, Patch(F, 18, "09"), 0, ""},
      {"complete, strict",
       {"-", "--strict"},
       CompleteFile("TranSpace", "300"),
       kExitUsage,
       "",
       0,
       "nothing written: 1 warning with --strict"},
      {"factory base",
       {"-", "--base", "factory"},
       "[CORVANE]\nTranDir=2\n",
       kExitOk,
       Patch(F, 17, "02"),
       0,
       ""},
  };
  for (const WriteCase& c : cases) {
    SCOPED_TRACE(c.name);
    SimProcess& sim = StartTracedSim({});
    std::vector<std::string> args = {"write"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    args.insert(args.end(), {"--port", sim.PtyPath()});
    const CliRun r = Cli(args, c.input);
    EXPECT_EQ(r.code, c.code) << r.err;
    EXPECT_EQ(r.out, "");
    if (c.err.empty()) {
      EXPECT_EQ(r.err, "");
    } else {
      EXPECT_TRUE(Contains(r.err, c.err)) << r.err;
    }
    const Received received = ReceivedBy(sim);
    EXPECT_EQ(received.writes,
              c.written.empty() ? std::vector<std::string>{} : std::vector{c.written});
    EXPECT_EQ(received.reads, c.reads);
  }
}

// A converter set up otherwise than from the factory keeps everything the
// file does not name.
TEST_F(CliSimTest, PatchChangesOnlyTheFilesKeys) {
  const std::string other =
      "01 08 01 02 00 00 14 00 12 34 56 78 00 00 00 FF 02 01 05 01 01 80 FF "
      "FF FF F8 04 02";  // kOtherBlock with a Custom bit rate
  const std::string patch = "[CORVANE]\nTranSpace=7\nSerialParity=0\n";
  SimProcess& sim = StartTracedSim({"--block", other});
  const CliRun r = Cli({"write", "-", "--port", sim.PtyPath()}, patch);
  EXPECT_EQ(r.code, kExitOk) << r.err;
  EXPECT_EQ(r.err, "");
  const std::string patched = Patch(Patch(other, 3, "00"), 18, "07");
  const CliRun read = Cli({"read", "--port", sim.PtyPath()});
  EXPECT_EQ(read.out, RecordOf(patched));
  const Received received = ReceivedBy(sim);
  EXPECT_EQ(received.writes, std::vector{patched});
  EXPECT_EQ(received.reads, 2);  // the patch's and the check's

  // --base factory takes the factory values instead, without reading
  SimProcess& fresh = StartTracedSim({"--block", other});
  EXPECT_EQ(Cli({"write", "-", "--base", "factory", "--port", fresh.PtyPath()}, patch).code,
            kExitOk);
  const Received overFactory = ReceivedBy(fresh);
  EXPECT_EQ(overFactory.writes, std::vector{Patch(kFactoryBlock, 18, "07")});
  EXPECT_EQ(overFactory.reads, 0);
}

// Each converter of a batch gets the patch over what it holds itself.
TEST_F(CliSimTest, PatchOnSeveralPortsKeepsEachConvertersOwnValues) {
  SimProcess& first = StartTracedSim({});
  SimProcess& second = StartTracedSim({"--block", kOtherBlock});
  const CliRun r = Cli({"write", "-", "--port", first.PtyPath(), "--port", second.PtyPath()},
                       "[CORVANE]\nTranIdBase=5\n");
  EXPECT_EQ(r.code, kExitOk) << r.err;
  EXPECT_EQ(ReceivedBy(first).writes, std::vector{Patch(kFactoryBlock, 27, "05")});
  EXPECT_EQ(ReceivedBy(second).writes, std::vector{Patch(kOtherBlock, 27, "05")});
}

TEST_F(CliSimTest, PatchOnASilentConverterWritesNothingAndSaysWhy) {
  const std::string port = StartSim({"--silent"});
  const CliRun r = Cli({"write", "-", "--port", port}, "[CORVANE]\nTranDir=1\n");
  EXPECT_EQ(r.code, kExitCommunication);
  EXPECT_EQ(r.err,
            "Communication Error!\n" + port +
                ": no byte came back in 4 attempts. The model chosen, TORVIK-A, sets the link "
                "speed to 57600 bit/s (TORVIK-A 57600, TORVIK-B 19200): check that it is the "
                "converter's model, then the cable, and that the adapter is an RS-232 one. --trace "
                "shows every byte sent and received.\n"
                "corvane-cli: reading the converter first failed: <stdin> holds only some of its "
                "fields (--base factory writes them over the factory values without reading)\n");
}

TEST_F(CliSimTest, VerifyComparesEveryFieldReadBack) {
  // matching: nothing to say
  const std::string port = StartSim({"--block", kOtherBlock});
  const CliRun same = Cli({"write", "-", "--verify", "--port", port}, test::kEdited);
  EXPECT_EQ(same.code, kExitOk) << same.err;
  EXPECT_EQ(same.err, "");

  // values the block cannot carry read back otherwise
  const std::string factory = StartSim({});
  const CliRun lost = Cli({"write", "-", "--verify", "--port", factory},
                          "[CORVANE]\nTranSpace=300\nCanID=00 00 08 01\n");
  EXPECT_EQ(lost.code, kExitCommunication);
  const std::vector<std::string> lostLines = test::Lines(lost.err);
  ASSERT_EQ(lostLines.size(), 4u) << lost.err;  // two warnings, then what verify found
  EXPECT_EQ(lostLines[2], "TranSpace: wrote 300, converter holds 44");
  EXPECT_EQ(lostLines[3], "CanID: wrote 00 00 08 01, converter holds 00 00 00 01");

  // a converter whose write does not take, on one of two ports, worked one
  // at a time so that the order of the lines is fixed
  const std::string forgetful = StartSim({"--forget-writes"});
  const std::string good = StartSim({});
  const CliRun batch = Cli({"write", "-", "--verify", "--base", "factory", "--jobs", "1", "--port",
                            forgetful, "--port", good},
                           "[CORVANE]\nTranSpace=7\nSerialBaudrate=9\n");
  EXPECT_EQ(batch.code, kExitCommunication);
  const std::vector<std::string> lines = test::Lines(batch.err);
  EXPECT_EQ(lines, (std::vector<std::string>{
                       forgetful + ": writing...",
                       forgetful + ": SerialBaudrate: wrote 9, converter holds 4",
                       forgetful + ": TranSpace: wrote 7, converter holds 2",
                       good + ": writing...",
                       "Summary:",
                       "  " + forgetful + ": verify: 2 fields differ from what was written",
                       "  " + good + ": ok",
                   }));
}

}  // namespace
}  // namespace corvane
