// corvane-cli.exe under Wine against torvik-sim on this machine: each
// simulator's pseudo-terminal is a COM port of the tests' Wine prefix.
// The same commands run in process on Linux against simulators of their
// own, and both must come to the same result. Under Wine a read returns at
// its time-out rather than at the first byte, so only results and byte
// counts are checked here; the time-outs are tested on Linux.
#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <iostream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "cli.h"
#include "offlinecases.h"
#include "scopedenv.h"
#include "simprocess.h"
#include "tempdir.h"
#include "wineprogram.h"

namespace corvane {
namespace {

using test::AllLinesEndInCrLf;
using test::CountInTrace;
using test::Crlf;
using test::kOfflineEdited;
using test::SimProcess;
using test::WineComPort;
using test::WineRun;
using test::WithoutCarriageReturns;

constexpr const char* kOtherBlock =
    "01 08 01 02 03 00 14 00 12 34 56 78 00 00 00 FF 02 01 05 01 01 80 FF FF FF F8 04 02";
constexpr const char* kReadRequest = "rx F7 F8 03 01 AA A7";
constexpr const char* kWriteRequest = "rx F7 F8 01 1C";
constexpr const char* kReadReply = "tx F7 F8 03 1C";

struct LinuxRun {
  int code;
  std::string out;
  std::string err;
};

// A simulator with its COM port in the Wine prefix.
struct WineSim {
  std::unique_ptr<SimProcess> sim;
  std::unique_ptr<WineComPort> port;

  std::string Com() const { return port->Name(); }
  // Frames the simulator received and sent so far, from its --trace.
  int Count(const std::string& frame) const { return CountInTrace(sim->Stderr(), frame); }
};

class WineCliTest : public testing::Test {
 protected:
  void SetUp() override {
    std::string why;
    ASSERT_FALSE(test::WinePrefixPath(&why).empty()) << why;
    ASSERT_TRUE(std::filesystem::exists(CORVANE_CLI_EXE))
        << CORVANE_CLI_EXE << " is missing: cross-build it first (cmake/mingw-w64-x86_64.cmake)";
    ASSERT_FALSE(m_dir.Path().empty());
  }

  // Starts a simulator and links it as the next free COM port.
  WineSim& StartSim(std::vector<std::string> args) {
    args.push_back("--trace");
    auto sim = std::make_unique<SimProcess>();
    EXPECT_TRUE(sim->Start(args, true)) << sim->Error();
    auto port = std::make_unique<WineComPort>(sim->PtyPath());
    EXPECT_TRUE(port->Ok()) << "no free COM port in the Wine prefix";
    m_sims.push_back({std::move(sim), std::move(port)});
    return m_sims.back();
  }

  WineRun Wine(const std::vector<std::string>& args, const std::string& input = {},
               const std::vector<std::string>& env = {}) {
    std::vector<std::string> argv{CORVANE_CLI_EXE};
    argv.insert(argv.end(), args.begin(), args.end());
    return test::RunUnderWine(argv, input, m_dir.Path(), env);
  }

  // The same command in process, as the Linux build runs it: COMn stands
  // for a simulator of its own through CORVANE_COMn, so that both runs
  // name the same port.
  LinuxRun Linux(const std::vector<std::string>& args, const std::string& input = {}) {
    std::ostringstream out, err;
    std::istringstream in(input);
    const int code = RunCli(args, {out, err, in}, {nullptr, {}, m_locks.Path()});
    return {code, out.str(), err.str()};
  }

  // Starts a Linux simulator with `args` that the Linux build reaches as
  // `com`.
  void StartLinuxSim(const std::string& com, const std::vector<std::string>& args) {
    auto sim = std::make_unique<SimProcess>();
    ASSERT_TRUE(sim->Start(args)) << sim->Error();
    m_env.push_back(std::make_unique<test::ScopedEnv>("CORVANE_" + com, sim->PtyPath().c_str()));
    m_linuxSims.push_back(std::move(sim));
  }

  test::TempDir m_dir;
  test::TempDir m_locks;       // the Linux runs' lock files, not /var/lock
  std::deque<WineSim> m_sims;  // a deque: StartSim hands out references
  std::vector<std::unique_ptr<SimProcess>> m_linuxSims;
  std::vector<std::unique_ptr<test::ScopedEnv>> m_env;
};

// What the Windows build printed, in the Linux build's line ends; every
// line it printed ended in CRLF.
std::string Plain(const std::string& windowsText) {
  EXPECT_TRUE(AllLinesEndInCrLf(windowsText)) << windowsText;
  return WithoutCarriageReturns(windowsText);
}

class WineModelTest : public WineCliTest, public testing::WithParamInterface<const char*> {};

TEST_P(WineModelTest, ReadPrintsTheConvertersRecordInWindowsLineEnds) {
  const std::string model = GetParam();
  const std::vector<std::string> sim{"--model", model, "--block", kOtherBlock};
  WineSim& converter = StartSim(sim);
  const std::vector<std::string> args{"read", "--port", converter.Com(), "--model", model};
  StartLinuxSim(converter.Com(), sim);
  const LinuxRun linux = Linux(args);
  ASSERT_EQ(linux.code, kExitOk) << linux.err;

  const WineRun r = Wine(args);
  EXPECT_EQ(r.status, kExitOk) << r.err;
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.out, Crlf(linux.out));
  EXPECT_EQ(converter.Count(kReadRequest), 1);
  EXPECT_EQ(converter.Count(kReadReply), 1);
}

TEST_P(WineModelTest, WriteWithVerifyFromCrlfInputThenReadsBackTheSame) {
  const std::string model = GetParam();
  WineSim& converter = StartSim({"--model", model});
  const std::vector<std::string> write{
      "write", "-", "--base", "factory", "--verify", "--port", converter.Com(), "--model", model};
  const WineRun written = Wine(write, Crlf(kOfflineEdited));
  EXPECT_EQ(written.status, kExitOk) << written.err;
  EXPECT_EQ(written.out, "");
  EXPECT_EQ(written.err, "");
  // one write request, acknowledged at once; one read for --verify
  EXPECT_EQ(converter.Count(kWriteRequest), 1);
  EXPECT_EQ(converter.Count(kReadRequest), 1);

  const std::vector<std::string> read{"read", "--port", converter.Com(), "--model", model};
  StartLinuxSim(converter.Com(), {"--model", model});
  ASSERT_EQ(Linux(write, kOfflineEdited).code, kExitOk);
  const LinuxRun linux = Linux(read);
  ASSERT_EQ(linux.code, kExitOk) << linux.err;
  const WineRun readBack = Wine(read);
  EXPECT_EQ(readBack.status, kExitOk) << readBack.err;
  EXPECT_EQ(Plain(readBack.out), linux.out);
  EXPECT_NE(linux.out.find("CanBTR0=80\nCanBTR1=B6\n"), std::string::npos) << linux.out;
}

TEST_P(WineModelTest, ProbeAnswersOnlyForTheConvertersModel) {
  const std::string model = GetParam();
  const std::string other = model == std::string("A") ? "B" : "A";
  WineSim& converter = StartSim({"--model", model});

  const WineRun right = Wine({"probe", "--port", converter.Com(), "--model", model});
  EXPECT_EQ(right.status, kExitOk) << right.err;
  EXPECT_EQ(right.out, "Device connected.\r\n");
  EXPECT_EQ(converter.Count("rx F7 F8 02 04"), 1);

  const WineRun wrong = Wine({"probe", "--port", converter.Com(), "--model", other});
  EXPECT_EQ(wrong.status, kExitCommunication);
  EXPECT_EQ(wrong.out, "");
  // The first line as ever, then the case on the port.
  EXPECT_EQ(
      wrong.err.rfind(
          "Device not connected!\r\n" + converter.Com() + ": no byte came back in 4 attempts. ", 0),
      0u)
      << wrong.err;
  // the wrong model's probe is not acknowledged: four attempts
  EXPECT_EQ(converter.Count("rx F7 F8 02 04"), 5);
}

INSTANTIATE_TEST_SUITE_P(Models, WineModelTest, testing::Values("A", "B"));

TEST_F(WineCliTest, SilentConverterEndsInCommunicationErrorAfterFourAttempts) {
  WineSim& converter = StartSim({"--silent"});
  const WineRun r = Wine({"read", "--port", converter.Com()});
  EXPECT_EQ(r.status, kExitCommunication);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(
      r.err.rfind(
          "Communication Error!\r\n" + converter.Com() + ": no byte came back in 4 attempts. ", 0),
      0u)
      << r.err;
  EXPECT_EQ(converter.Count(kReadRequest), 4);
}

TEST_F(WineCliTest, BadCheckByteFailsTheReadAtOnce) {
  WineSim& converter = StartSim({"--bad-check"});
  const WineRun r = Wine({"read", "--port", converter.Com()});
  EXPECT_EQ(r.status, kExitCommunication);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err.rfind("Communication Error!\r\n" + converter.Com() +
                            ": the reply came with a wrong check byte: ",
                        0),
            0u)
      << r.err;
  // no second attempt after a reply with a wrong check byte
  EXPECT_EQ(converter.Count(kReadRequest), 1);
  EXPECT_EQ(converter.Count(kReadReply), 1);
}

TEST_F(WineCliTest, VerifyNamesTheFieldsThatDidNotTake) {
  WineSim& converter = StartSim({"--forget-writes"});
  const std::vector<std::string> args{"write",   "-",      "--verify",     "--base",
                                      "factory", "--port", converter.Com()};
  const std::string file = "[CORVANE]\nTranSpace=7\nSerialBaudrate=9\n";
  StartLinuxSim(converter.Com(), {"--forget-writes"});
  const LinuxRun linux = Linux(args, file);
  ASSERT_EQ(linux.code, kExitCommunication) << linux.err;

  const WineRun r = Wine(args, Crlf(file));
  EXPECT_EQ(r.status, kExitCommunication);
  EXPECT_EQ(Plain(r.err), linux.err);
  EXPECT_NE(linux.err.find("TranSpace: wrote 7, converter holds 2\n"), std::string::npos)
      << linux.err;
}

// Several ports one after the other: the same records, and a summary that
// names each port as Windows does.
TEST_F(WineCliTest, BatchOfTwoPortsReadsEachAndSumsUp) {
  WineSim& first = StartSim({"--block", kOtherBlock});
  WineSim& second = StartSim({});
  const std::vector<std::string> args{"read", "--port", first.Com(), "--port", second.Com()};
  StartLinuxSim(first.Com(), {"--block", kOtherBlock});
  StartLinuxSim(second.Com(), {});
  const LinuxRun linux = Linux(args);
  ASSERT_EQ(linux.code, kExitOk) << linux.err;

  const WineRun r = Wine(args);
  EXPECT_EQ(r.status, kExitOk) << r.err;
  EXPECT_EQ(Plain(r.out), linux.out);
  EXPECT_NE(linux.out.find("; " + first.Com() + "\n[CORVANE]\n"), std::string::npos);
  EXPECT_EQ(Plain(r.err), first.Com() + ": reading...\n" + second.Com() +
                              ": reading...\nSummary:\n  " + first.Com() + ": ok\n  " +
                              second.Com() + ": ok\n");
}

TEST_F(WineCliTest, BatchWriteGoesOnPastASilentPortFromACrlfFile) {
  WineSim& silent = StartSim({"--silent"});
  WineSim& good = StartSim({});
  m_dir.Write("line3.ini", Crlf(kOfflineEdited));
  const WineRun r = Wine(
      {"write", "line3.ini", "--base", "factory", "--port", silent.Com(), "--port", good.Com()});
  EXPECT_EQ(r.status, kExitCommunication);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(Plain(r.err), silent.Com() + ": writing...\n" + good.Com() +
                              ": writing...\nSummary:\n  " + silent.Com() +
                              ": Communication Error!\n    " + silent.Com() +
                              ": no byte came back in 4 attempts. The model chosen, TORVIK-A, "
                              "sets the link speed to 57600 bit/s (TORVIK-A 57600, TORVIK-B "
                              "19200): check that it is the converter's model, then the cable, "
                              "and that the adapter is an RS-232 one. --trace shows every byte "
                              "sent and received.\n  " +
                              good.Com() + ": ok\n");
  EXPECT_EQ(silent.Count(kWriteRequest), 4);
  EXPECT_EQ(good.Count(kWriteRequest), 1);
}

TEST_F(WineCliTest, NamesOutsideWindowsComPortsNameNoPort) {
  for (const std::string name : {"COM0", "COM257", "/dev/ttyS0", R"(\\.\CNCA0)", "COM3x"}) {
    const WineRun r = Wine({"read", "--port", name});
    EXPECT_EQ(r.status, kExitUsage) << name;
    EXPECT_EQ(r.err, "Invalid serial port!\r\n" + name +
                         ": names no port \u2014 the ports are COM1 to COM256 (or \\\\.\\COMn)\r\n")
        << name;
  }
}

TEST_F(WineCliTest, PortThatIsNotThereGetsTheSystemsMessage) {
  const std::string missing = "COM" + std::to_string(test::kUnlinkedCom);
  const std::string advice =
      " \u2014 no such port (is the adapter plugged in?); Device Manager lists the ports under "
      "Ports (COM & LPT)\r\n";
  for (const std::string& name : {missing, R"(\\.\)" + missing}) {
    const WineRun r = Wine({"probe", "--port", name});
    EXPECT_EQ(r.status, kExitUsage) << r.err;
    // the system's own words between the name and the advice
    const std::string start = "Invalid serial port!\r\n" + name + ": ";
    ASSERT_GT(r.err.size(), start.size() + advice.size()) << r.err;
    EXPECT_EQ(r.err.substr(0, start.size()), start) << r.err;
    EXPECT_EQ(r.err.substr(r.err.size() - advice.size()), advice) << r.err;
  }
}

TEST_F(WineCliTest, PortsMapAndCommissionAreLinuxOnly) {
  m_dir.Write("line.ini", Crlf(kOfflineEdited));
  for (const std::vector<std::string>& args : {std::vector<std::string>{"ports"},
                                               {"map"},
                                               {"map", "COM2", "ttyUSB0"},
                                               {"commission", "line.ini"}}) {
    const WineRun r = Wine(args);
    EXPECT_EQ(r.status, kExitUsage) << args[0];
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err.rfind("corvane-cli: " + args[0] + " is Linux-only: ", 0), 0u) << r.err;
    EXPECT_NE(r.err.find("COM1 to COM256"), std::string::npos) << r.err;
  }
}

TEST_F(WineCliTest, CorvaneComVariableIsLinuxOnlyAndSaysSo) {
  WineSim& converter = StartSim({});
  const std::string variable = "CORVANE_" + converter.Com();
  const WineRun r = Wine({"probe", "--port", converter.Com()}, {}, {variable + "=/dev/pts/99"});
  EXPECT_EQ(r.status, kExitOk) << r.err;
  EXPECT_EQ(r.out, "Device connected.\r\n");
  EXPECT_EQ(r.err, "corvane-cli: warning: " + variable + " is set, but only Linux reads it; " +
                       converter.Com() + " is Windows' own \\\\.\\" + converter.Com() + "\r\n");
}

// The Win32 channel step by step (win32_channel_check.cpp): what the port
// holds after each call, and the byte counts.
TEST_F(WineCliTest, Win32ChannelKeepsItsSettingsAndCounts) {
  WineSim& converter = StartSim({"--model", "A"});
  const std::string missing = "\\\\.\\COM" + std::to_string(test::kUnlinkedCom);
  const WineRun r = test::RunUnderWine(
      {WIN32_CHANNEL_CHECK_EXE, "\\\\.\\" + converter.Com(), missing}, {}, m_dir.Path());
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  std::map<std::string, std::string> facts;
  std::istringstream lines(WithoutCarriageReturns(r.out));
  for (std::string line; std::getline(lines, line);) {
    const std::size_t equals = line.find('=');
    if (equals != std::string::npos) facts[line.substr(0, equals)] = line.substr(equals + 1);
  }
  const std::string openTime = "4294967295,4294967295,1000,0,0";
  const std::map<std::string, std::string> expected{
      {"open_before", "closed"},
      {"open", "ok"},
      {"timeouts_after_open", openTime},
      {"line", "57600,8,0,0"},
      {"flow", "0,0,0,0"},
      {"empty_read", "0"},
      {"timeouts_after_empty_calls", openTime},
      {"reply_bytes", "33"},
      {"reply_header", "F7 F8 03 1C"},
      {"timeouts_after_exchange", "4294967295,4294967295,1000,0,100"},
      {"silent_read", "0"},
      {"timeouts_after_250", "4294967295,4294967295,250,0,100"},
      {"silent_read_keeping", "0"},
      {"timeouts_after_0", "4294967295,4294967295,250,0,100"},
      {"ack_bytes", "5"},
      {"ack", "F7 F8 02 13 1E"},
      {"missing_device", missing},
      {"missing_is_open", "0"},
      {"close", "ok"},
      {"close_again", "ok"},
      {"reopen", "ok"},
      {"timeouts_after_reopen", openTime},
      {"reopen_reply_bytes", "33"},
      {"scoped_open", "ok"},
      {"open_after_destroyed", "ok"},
  };
  for (const auto& [name, value] : expected) EXPECT_EQ(facts[name], value) << name;
  // ERROR_FILE_NOT_FOUND with the system's text
  EXPECT_EQ(facts["missing_open"].rfind("error 2: ", 0), 0u) << facts["missing_open"];
  EXPECT_GT(facts["missing_open"].size(), std::string("error 2: ").size());
  EXPECT_EQ(converter.Count(kReadRequest), 2);
  EXPECT_EQ(converter.Count("rx F7 F8 02 04"), 1);
}

// The exchange times through Wine's serial layer, printed beside nothing:
// they are figures for docs/windows.md, not something to assert on a busy
// machine. exchange_bench on Linux gives the pseudo-terminal figures.
TEST_F(WineCliTest, ExchangeTimesUnderWine) {
  for (const char* model : {"A", "B"}) {
    WineSim& converter = StartSim({"--model", model});
    const WineRun r = test::RunUnderWine(
        {EXCHANGE_BENCH_EXE, "--port", converter.Com(), "--model", model, "10"}, {}, m_dir.Path());
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    std::cout << WithoutCarriageReturns(r.out) << "\n";
    EXPECT_EQ(converter.Count(kReadRequest), 10);
    EXPECT_EQ(converter.Count(kWriteRequest), 10);
  }
}

}  // namespace
}  // namespace corvane
