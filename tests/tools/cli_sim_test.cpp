// corvane-cli end to end: torvik-sim children on real pseudo-terminals,
// spoken to through the same channel and exchanges the window uses.
#include <gtest/gtest.h>

#include <QString>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <regex>
#include <sstream>

#include "clisim.h"
#include "descriptorof.h"
#include "deviceholders.h"
#include "portstate.h"
#include "serialcomm.h"

namespace corvane {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using test::CliRun;
using test::CliSimTest;
using test::Contains;
using test::kEdited;
using test::kOtherBlock;
using test::Lines;
using test::RecordOf;
using test::SimProcess;

// Runs corvane-cli end to end against torvik-sim processes on pseudo-terminals, through the
// CliSimTest fixture. StartSim returns a port path; Cli runs a command in process with that
// fixture's map, device roots and lock folder; RecordOf and BlockOf give the expected record text.
// The tests cover reads, writes, probes, tracing, retries, multi-port batches and their summaries,
// lock files, a close that fails, and resolving COM names through the environment and the map. Two
// tests start the built program through a shell to check its real settings location. Seconds turns
// a steady-clock duration into fractional seconds for the timing checks.
double Seconds(Clock::duration d) {
  return std::chrono::duration<double>(d).count();
}

// The sim is loaded with kOtherBlock, and the printed record must match it exactly, with no error
// output.
TEST_F(CliSimTest, ReadPrintsTheConvertersRecord) {
  const std::string port = StartSim({"--block", kOtherBlock});
  const CliRun r = Cli({"read", "--port", port});
  EXPECT_EQ(r.code, kExitOk) << r.err;
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.out, RecordOf(kOtherBlock));
  // dual filter, extended frames: the halves as the registers hold them
  for (const char* line :
       {"SerialBaudrate=9\n", "SerialParity=2\n", "CanBaudrate=3\n", "CanFiterMode=0\n",
        "CanFrameType=1\n", "CanAcptCode=56 78 12 34\n", "CanAcptMask=00 FF 00 00\n",
        "CanID=1F FF FF FF\n", "TranMode=1\n", "TranLength=4\n", "TranIdBase=2\n"}) {
    EXPECT_TRUE(Contains(r.out, line)) << line << r.out;
  }
}

TEST_F(CliSimTest, WriteThenReadGivesWhatWasWritten) {
  for (const char* model : {"A", "B"}) {
    const std::string port = StartSim({"--model", model});
    const CliRun written =
        Cli({"write", "-", "--base", "factory", "--port", port, "--model", model}, kEdited);
    EXPECT_EQ(written.code, kExitOk) << written.err;
    EXPECT_EQ(written.out, "");
    const CliRun read = Cli({"read", "--port", port, "--model", model});
    EXPECT_EQ(read.code, kExitOk) << read.err;
    std::string expected = RecordOf(test::BlockOf(kEdited));
    if (std::string(model) == "B") {
      // A model B sim reports DeviceType=1 for the same block; 12 is the length of "DeviceType=0".
      expected.replace(expected.find("DeviceType=0"), 12, "DeviceType=1");
    }
    EXPECT_EQ(read.out, expected);
    EXPECT_TRUE(Contains(read.out, "CanBTR0=80\nCanBTR1=B6\n")) << read.out;
    EXPECT_TRUE(Contains(read.out, "CanID=00 00 12 34\n")) << read.out;
  }
}

TEST_F(CliSimTest, TraceShowsEveryFrameWithItsTime) {
  const std::string port = StartSim({});
  const CliRun r = Cli({"read", "--trace", "--port", port});
  EXPECT_EQ(r.code, kExitOk) << r.err;
  // Each trace line holds the elapsed time in milliseconds with three decimals, ">" for sent or
  // "<" for received, then uppercase hex bytes.
  const std::regex stamped(R"(^ *(\d+\.\d{3}) ms ([<>]) ([0-9A-F]{2}( [0-9A-F]{2})*)$)");
  std::string sent, received;
  double last = 0;
  for (const std::string& line : Lines(r.err)) {
    std::smatch m;
    ASSERT_TRUE(std::regex_match(line, m, stamped)) << line;
    const double at = std::stod(m[1]);
    // The time stamps must never go backwards from one line to the next.
    EXPECT_GE(at, last) << line;
    last = at;
    (m[2] == ">" ? sent : received) += m[3].str() + " ";
  }
  EXPECT_EQ(sent, "F7 F8 03 01 AA A7 ");
  EXPECT_EQ(received.rfind("F7 F8 03 1C 06 08 01 00 0A 01 1C", 0), 0u) << received;
  // Each byte adds two hex digits and a space, so 33 bytes received give 99 characters.
  EXPECT_EQ(received.size(), 33u * 3);
}

// What the CLI says after its first line when no byte came back from a
// TORVIK-A's port.
std::string NoByteLine(const std::string& port) {
  // The text names TORVIK-A's speed because these callers choose model A or leave the default.
  return port +
         ": no byte came back in 4 attempts. The model chosen, TORVIK-A, sets the link speed to "
         "57600 bit/s (TORVIK-A 57600, TORVIK-B 19200): check that it is the converter's model, "
         "then the cable, and that the adapter is an RS-232 one. --trace shows every byte sent "
         "and received.\n";
}

TEST_F(CliSimTest, SilentConverterEndsInCommunicationErrorAfterTheRetries) {
  const std::string port = StartSim({"--silent"});
  const auto start = Clock::now();
  const CliRun r = Cli({"read", "--port", port});
  const double took = Seconds(Clock::now() - start);
  EXPECT_EQ(r.code, kExitCommunication);
  EXPECT_EQ(r.err, "Communication Error!\n" + NoByteLine(port));
  EXPECT_EQ(r.out, "");
  // four attempts, each waiting 1000 ms for the first byte
  EXPECT_GE(took, 3.8);
  EXPECT_LE(took, 7.0);
}

TEST_F(CliSimTest, ProbeAnswersOnlyForTheConvertersModel) {
  const std::string port = StartSim({"--model", "B"});
  // Asking a model B sim as model A gets no answer, which is reported as "Device not connected!".
  const CliRun wrong = Cli({"probe", "--port", port, "--model", "A"});
  EXPECT_EQ(wrong.code, kExitCommunication);
  EXPECT_EQ(wrong.err, "Device not connected!\n" + NoByteLine(port));
  EXPECT_EQ(wrong.out, "");

  const CliRun right = Cli({"probe", "--port", port, "--model", "B"});
  EXPECT_EQ(right.code, kExitOk) << right.err;
  EXPECT_EQ(right.out, "Device connected.\n");

  // --probe guards a read the same way
  const CliRun guarded = Cli({"read", "--probe", "--port", port, "--model", "A"});
  EXPECT_EQ(guarded.code, kExitCommunication);
  EXPECT_EQ(guarded.err, "Device not connected!\n" + NoByteLine(port));
  EXPECT_EQ(guarded.out, "");
}

TEST_F(CliSimTest, BatchWriteGoesOnPastAFailureAndSumsUp) {
  const std::string first = StartSim({});
  const std::string silent = StartSim({"--silent"});
  const std::string last = StartSim({"--model", "A", "--block", kOtherBlock});
  const CliRun r =
      Cli({"write", "-", "--base", "factory", "--port", first, "--port", silent, "--port", last},
          kEdited);
  // One failing port makes the whole batch end with the communication code, though the other two
  // were written.
  EXPECT_EQ(r.code, kExitCommunication);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(Lines(r.err), (std::vector<std::string>{
                              first + ": writing...",
                              silent + ": writing...",
                              last + ": writing...",
                              "Summary:",
                              "  " + first + ": ok",
                              "  " + silent + ": Communication Error!",
                              "    " + NoByteLine(silent).substr(0, NoByteLine(silent).size() - 1),
                              "  " + last + ": ok",
                          }));

  // Both converters that answered hold the new configuration.
  const CliRun read = Cli({"read", "--port", first, "--port", last});
  EXPECT_EQ(read.code, kExitOk) << read.err;
  const std::string record = RecordOf(test::BlockOf(kEdited));
  // A read over several ports puts a "; port" line before each record and a blank line between
  // them.
  EXPECT_EQ(read.out, "; " + first + "\n" + record + "\n; " + last + "\n" + record);
  EXPECT_EQ(Lines(read.err).back(), "  " + last + ": ok");
}

TEST_F(CliSimTest, BatchStatusIsTheWorstOfThePorts) {
  const std::string good = StartSim({});
  const CliRun r = Cli({"probe", "--port", good, "--port", "/dev/nonexistent-port"});
  // A port that cannot be opened gives the usage code, which the batch reports over the one that
  // answered.
  EXPECT_EQ(r.code, kExitUsage);
  EXPECT_EQ(r.out, good + ": Device connected.\n");
  const std::vector<std::string> lines = Lines(r.err);
  ASSERT_EQ(lines.size(), 5u) << r.err;
  EXPECT_EQ(lines[3], "  " + good + ": ok");
  EXPECT_EQ(lines[4].rfind("  /dev/nonexistent-port: Invalid serial port! /dev/nonexistent-port: "
                           "No such file or directory",
                           0),
            0u)
      << lines[4];
}

TEST_F(CliSimTest, PortHeldByAnotherChannelIsReportedBusy) {
  const std::string port = StartSim({});
  CSerialComm holder;
  // The holder uses the CLI's lock folder, so the CLI sees that holder's lock file.
  holder.SetLockDirectory(m_locks.Path());
  ASSERT_TRUE(holder.Open(port));
  const CliRun r = Cli({"read", "--port", port});
  EXPECT_EQ(r.code, kExitUsage);
  // The holder lives in this test process, so the busy message names this process's command and
  // PID.
  EXPECT_EQ(r.err, "Invalid serial port!\n" + port + " is busy: another program has it open (" +
                       ProcessCommand(::getpid()) + ", PID " + std::to_string(::getpid()) +
                       ", lock file " + holder.LockFile() + ")\n");
  holder.Close();
  // Once the holder has closed, the lock is gone and the same read works.
  EXPECT_EQ(Cli({"read", "--port", port}).code, kExitOk);
}

TEST_F(CliSimTest, UnreadableLockFileMakesThePortBusy) {
  const std::string port = StartSim({});
  const std::string lock = test::LockPathOf(port, m_locks.Path());
  std::filesystem::create_directory(lock);  // root reads any file, but no folder
  const CliRun r = Cli({"read", "--port", port});
  EXPECT_EQ(r.code, kExitUsage);
  EXPECT_EQ(r.err, "Invalid serial port!\n" + port + " is busy: its lock file " + lock +
                       " (owner root) cannot be read (Is a directory); if no program uses the "
                       "port, remove it with 'sudo rm " +
                       lock + "'\n");
  // Removing the folder frees the port again.
  std::filesystem::remove(lock);
  EXPECT_EQ(Cli({"read", "--port", port}).code, kExitOk);
}

// Standard output that takes the port's descriptor from under the channel
// the first time the command flushes what it printed, as a fault of the
// system would: the exchange is over by then, and the channel's close
// fails for real.
class PortPullingOutput : public std::stringbuf {
 public:
  // Wraps a stringbuf and, on its first flush, closes the descriptor this process holds on the
  // given device.
  explicit PortPullingOutput(std::string device) : m_device(std::move(device)) {}
  bool Pulled() const { return m_pulled; }

 protected:
  // Flushing the ostream calls sync; by that point the record has been read and is waiting in the
  // buffer.
  int sync() override {
    if (!m_pulled) {
      const int fd = test::DescriptorOf(m_device);
      // Counts as pulled only when a descriptor for the device was found and closing it succeeded;
      // later syncs do nothing more.
      m_pulled = fd >= 0 && ::close(fd) == 0;
    }
    return std::stringbuf::sync();
  }

 private:
  std::string m_device;
  bool m_pulled = false;
};

TEST_F(CliSimTest, AFailedCloseIsReportedAndFailsAnExchangeThatWentWell) {
  const std::string port = StartSim({"--block", kOtherBlock});
  PortPullingOutput pulling(port);
  std::ostream out(&pulling);
  std::ostringstream err;
  std::istringstream in;
  // RunCli takes explicit out, err and in streams, so the PortPullingOutput buffer stands in for
  // standard output.
  const int code =
      RunCli({"read", "--port", port}, {out, err, in}, {&m_map, m_roots, m_locks.Path()});
  ASSERT_TRUE(pulling.Pulled());
  EXPECT_EQ(pulling.str(), RecordOf(kOtherBlock)) << "the record was read and printed";
  // The channel's own close then hits the descriptor that was already closed and gets EBADF, which
  // is reported.
  EXPECT_EQ(err.str(), "corvane-cli: closing " + port + " failed: Bad file descriptor\n");
  EXPECT_EQ(code, kExitCommunication);
  // The lock file is removed even though the close failed.
  EXPECT_FALSE(std::filesystem::exists(test::LockPathOf(port, m_locks.Path())))
      << "the lock file goes even so";
  EXPECT_EQ(Cli({"read", "--port", port}).code, kExitOk) << "and the port opens again";
}

// A busy USB adapter on a machine where ModemManager runs: the advice says
// how to keep ModemManager away from it.
TEST_F(CliSimTest, BusyAdapterThatModemManagerMayProbe) {
  const std::string port = StartSim({});
  // Linking dev/ttyUSB0 to the pty makes the busy port look like a USB adapter.
  const std::string adapter = m_dir.Link("dev/ttyUSB0", port);
  m_dir.Write("proc/812/comm", "ModemManager\n");
  CSerialComm holder;
  holder.SetLockDirectory(m_locks.Path());
  ASSERT_TRUE(holder.Open(port));
  const CliRun r = Cli({"read", "--port", adapter});
  EXPECT_EQ(r.code, kExitUsage);
  // The advice is added after the busy message, because ModemManager runs and the device is a USB
  // adapter.
  EXPECT_TRUE(Contains(r.err, adapter + " is busy: another program has it open (")) << r.err;
  EXPECT_TRUE(Contains(r.err,
                       "; ModemManager (PID 812) runs and may be probing this adapter: a "
                       "udev rule with ENV{ID_MM_DEVICE_IGNORE}=\"1\" makes it leave it "
                       "alone ('corvane-cli ports' shows the rule)\n"))
      << r.err;
}

TEST_F(CliSimTest, ComNamesGoThroughTheEnvironmentThenThePortMap) {
  const std::string mapped = StartSim({"--block", kOtherBlock});
  const std::string other = StartSim({});
  // An adapter as udev shows it: a node and a stable name leading to it.
  m_dir.Link("dev/ttyUSB0", mapped);
  // The stable name reaches the sim through the ttyUSB0 link, so mapping ttyUSB0 stores the by-id
  // path.
  const std::string byId = m_dir.Link("dev/serial/by-id/usb-TORVIK_A-if00-port0", "../../ttyUSB0");
  const CliRun map = Cli({"map", "COM2", "ttyUSB0"});
  ASSERT_EQ(map.code, kExitOk) << map.err;
  EXPECT_EQ(m_map.Lookup(2), byId);

  const CliRun read = Cli({"read", "--port", "COM2"});
  EXPECT_EQ(read.code, kExitOk) << read.err;
  EXPECT_TRUE(Contains(read.out, "CanAcptCode=56 78 12 34\n")) << read.out;
  // The ConfigPort value printed for a read through COM2 is checked as 1.
  EXPECT_TRUE(Contains(read.out, "ConfigPort=1\n")) << read.out;

  // several ports name each COM with the device it stands for
  const CliRun both = Cli({"probe", "--port", "COM2", "--port", other});
  EXPECT_EQ(both.code, kExitOk) << both.err;
  // In a batch, each COM name is shown with the device it resolved to.
  EXPECT_EQ(Lines(both.err).front(), "COM2 (" + byId + "): probing...");

  // the environment variable wins over the map
  const test::ScopedEnv env("CORVANE_COM2", other.c_str());
  const CliRun overridden = Cli({"read", "--port", "COM2"});
  EXPECT_EQ(overridden.code, kExitOk) << overridden.err;
  EXPECT_TRUE(Contains(overridden.out, "CanAcptCode=00 00 00 00\n")) << overridden.out;
}

TEST_F(CliSimTest, MissingMappedDeviceSaysHowTheComNameGotThere) {
  // Mapping a device that does not exist succeeds; the failure only shows up when the port is
  // opened.
  ASSERT_EQ(Cli({"map", "COM3", "ttyUSB5"}).code, kExitOk);
  const CliRun r = Cli({"read", "--port", "COM3"});
  EXPECT_EQ(r.code, kExitUsage);
  const std::string device = m_dir / "dev/ttyUSB5";
  // The error ends by saying the COM name came from the port map and which command changes it.
  EXPECT_EQ(r.err, "Invalid serial port!\n" + device +
                       ": No such file or directory \u2014 no such device (is the adapter plugged "
                       "in?); 'corvane-cli ports' lists the serial devices present; COM3 is "
                       "mapped to it in the port map, 'corvane-cli map COM3 DEVICE' changes "
                       "that\n");
}

// The program itself, started as a user would: its port map is the one in
// the user's configuration folder.
TEST_F(CliSimTest, TheProgramUsesThePortMapOfTheUsersSettings) {
  const std::string port = StartSim({"--block", kOtherBlock});
  const std::string config = m_dir / "xdg";
  // Runs the built program through a shell with XDG_CONFIG_HOME pointed at a folder inside the
  // test tree.
  auto run = [&](const std::string& args) {
    const test::ShellRun r =
        test::RunShell("XDG_CONFIG_HOME='" + config + "' '" CORVANE_CLI_PATH "' " + args);
    return std::make_pair(r.status, r.output);
  };
  const auto [mapCode, mapOutput] = run("map COM4 '" + port + "'");
  EXPECT_EQ(mapCode, kExitOk) << mapOutput;
  // The entry is checked by opening the map at the path the program should have used.
  EXPECT_EQ(PortMap(QString::fromStdString(config + "/CORVANE/CORVANE.conf")).Lookup(4), port);
  const auto [readCode, readOutput] = run("read --port COM4");
  EXPECT_EQ(readCode, kExitOk) << readOutput;
  EXPECT_TRUE(Contains(readOutput, "ConfigPort=3\n")) << readOutput;
  EXPECT_TRUE(Contains(readOutput, "CanAcptCode=56 78 12 34\n")) << readOutput;
}

}  // namespace
}  // namespace corvane
