// corvane-cli on the kernel's own 8250 UART driver, which pseudo-terminals
// never exercise. A QEMU guest whose 16550 UARTs are wired to torvik-sim
// pseudo-terminals on this machine boots once for all the cases here and
// runs the steps of guest_init.sh; each case checks what the steps reported
// or what this machine's end of the links shows afterwards.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <termios.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "childprocess.h"
#include "clisim.h"
#include "clitesting.h"
#include "guestmachine.h"
#include "initramfs.h"
#include "simprocess.h"

namespace corvane {
namespace {

using test::RecordOf;
using test::SimProcess;

// The converters behind the guest's ttyS1 (TORVIK-A) and ttyS2 (TORVIK-B).
constexpr const char* kBlockA =
    "01 08 01 02 03 00 14 00 12 34 56 78 00 00 00 FF 02 01 05 01 01 80 FF FF FF F8 04 02";
constexpr const char* kBlockB =
    "06 08 01 00 04 03 1C 01 00 00 00 00 FF FF FF FF 03 02 02 00 00 00 00 00 00 00 01 00";

// Written to TORVIK-A in the guest and read back.
constexpr const char* kEdited =
    "[CORVANE]\nCanBaudrate=13\nCanBTR0=80\nCanBTR1=B6\nCanFrameType=1\nCanID=00 00 12 34\n"
    "SerialBaudrate=9\nSerialParity=1\nTranMode=2\nTranSpace=7\nTranID=1\nTranLength=3\n";

constexpr const char* kMarker = "corvane-guest: ";
constexpr int kBenchRepeats = 20;

// What the same patch write and read give through a pseudo-terminal on this
// machine: the guest's run through the UART must print the same.
std::string ReadAfterWriteOnPty(const std::string& blockHex, const std::string& file) {
  SimProcess sim;
  EXPECT_TRUE(sim.Start({"--model", "A", "--block", blockHex})) << sim.Error();
  const test::CliRun write = test::RunCliPlain({"write", "-", "--port", sim.PtyPath()}, file);
  EXPECT_EQ(write.code, 0) << write.err;
  return test::RunCliPlain({"read", "--port", sim.PtyPath()}).out;
}

// `text` with the value of `key` replaced.
std::string WithValue(const std::string& text, const std::string& key, const std::string& value) {
  std::string result;
  for (const std::string& line : test::Lines(text))
    result += (line.rfind(key + "=", 0) == 0 ? key + "=" + value : line) + "\n";
  return result;
}

std::optional<speed_t> TerminalSpeed(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  termios attributes{};
  const bool read = ::tcgetattr(fd, &attributes) == 0;
  ::close(fd);
  if (!read) return std::nullopt;
  return cfgetospeed(&attributes);
}

// "name=value" lines of uart_line_check.
std::map<std::string, std::string> Facts(const std::string& out) {
  std::map<std::string, std::string> facts;
  for (const std::string& line : test::Lines(out)) {
    const std::size_t equals = line.find('=');
    if (equals != std::string::npos) facts[line.substr(0, equals)] = line.substr(equals + 1);
  }
  return facts;
}

// The cells of a Markdown table row, trimmed; empty for any other line.
std::vector<std::string> Cells(const std::string& line) {
  std::vector<std::string> cells;
  if (line.rfind("| TORVIK-", 0) != 0) return cells;
  std::istringstream row(line.substr(1));
  for (std::string cell; std::getline(row, cell, '|');) {
    cell.erase(0, cell.find_first_not_of(' '));
    cell.erase(cell.find_last_not_of(' ') + 1);
    cells.push_back(cell);
  }
  return cells;
}

// Times by "TORVIK-A read" from exchange_bench: the median and range of its
// device table, the median of its pseudo-terminal rows without wire emulation.
std::map<std::string, std::string> Times(const std::string& benchOut) {
  std::map<std::string, std::string> times;
  for (const std::string& line : test::Lines(benchOut)) {
    const std::vector<std::string> c = Cells(line);
    if (c.size() < 9) continue;
    const std::string key = c[0] + " " + c[3];
    if (c[1].starts_with("/dev/")) times[key] = c[4] + " (" + c[5] + " to " + c[6] + ")";
    if (c[2] == "off") times[key] = c[4];
  }
  return times;
}

// One port of the guest: its simulator and the speed of this machine's end
// before the guest booted, while it ran and after it powered off.
struct Link {
  explicit Link(std::vector<std::string> args) : simArgs(std::move(args)) {}
  std::vector<std::string> simArgs;
  SimProcess sim;
  std::optional<speed_t> speedBefore;
  std::set<speed_t> speedsWhileRunning;
  std::optional<speed_t> speedAfter;
};

// Everything the cases look at, made once.
struct GuestSession {
  std::string error;  // why the guest could not be run; empty when it ran
  Link linkA{{"--model", "A", "--block", kBlockA}};
  Link linkB{{"--model", "B", "--block", kBlockB}};
  Link silent{{"--model", "A", "--silent"}};
  test::GuestRun run;
  test::GuestReport report;
  std::string hostBench;  // exchange_bench over this machine's pseudo-terminals

  void Run();
  bool BuildInitramfs(const std::string& file);
  std::string Diagnostics() const;
};

bool GuestSession::BuildInitramfs(const std::string& file) {
  std::ifstream script(GUEST_INIT_PATH);
  const std::string init{std::istreambuf_iterator<char>(script), {}};
  test::Initramfs archive(file);
  archive.AddFile("/init", init, 0755);
  archive.AddFile("/corvane/changed.ini", kEdited);
  const bool added = archive.AddProgram("/bin/busybox", "/bin/busybox") &&
                     archive.AddProgram(CORVANE_CLI_PATH, "/corvane/corvane-cli") &&
                     archive.AddProgram(UART_LINE_CHECK_PATH, "/corvane/uart_line_check") &&
                     archive.AddProgram(EXCHANGE_BENCH_PATH, "/corvane/exchange_bench") &&
                     archive.AddProgram(SERIAL_TESTS_PATH, "/corvane/serial_tests") &&
                     // exchange_bench starts the simulator from where it was built.
                     archive.AddProgram(TORVIK_SIM_PATH, TORVIK_SIM_PATH);
  if (!added || !archive.Finish() || init.empty()) {
    error = "cannot build the initramfs: " +
            (init.empty() ? std::string("cannot read " GUEST_INIT_PATH) : archive.Error());
    return false;
  }
  return true;
}

void GuestSession::Run() {
  const std::optional<std::string> qemu = test::FindProgram("qemu-system-x86_64");
  const std::optional<std::string> kernel = test::FindCloudKernel();
  if (!qemu || !kernel || ::access("/bin/busybox", X_OK) != 0) {
    error =
        "the guest needs qemu-system-x86_64, a cloud kernel in /boot and /bin/busybox: install "
        "the Debian packages qemu-system-x86, linux-image-cloud-amd64 and busybox-static "
        "(scripts/test installs them)";
    return;
  }
  for (Link* link : {&linkA, &linkB, &silent}) {
    if (!link->sim.Start(link->simArgs)) {
      error = "torvik-sim did not start: " + link->sim.Error();
      return;
    }
    link->speedBefore = TerminalSpeed(link->sim.PtyPath());
  }
  hostBench = test::RunChild({EXCHANGE_BENCH_PATH, std::to_string(kBenchRepeats)}, {},
                             std::chrono::minutes(2))
                  .out;

  test::TempDir dir;
  const std::string initramfs = dir / "initramfs.cpio";
  if (!BuildInitramfs(initramfs)) return;
  test::GuestMachine machine{
      *kernel, initramfs, {linkA.sim.PtyPath(), linkB.sim.PtyPath(), silent.sim.PtyPath()}};
  {
    // The speeds this machine's ends take while the guest uses its ports.
    std::jthread watch([this](std::stop_token stop) {
      while (!stop.stop_requested()) {
        for (Link* link : {&linkA, &linkB, &silent}) {
          if (const std::optional<speed_t> speed = TerminalSpeed(link->sim.PtyPath()))
            link->speedsWhileRunning.insert(*speed);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
      }
    });
    run = test::BootGuest(*qemu, machine, dir.Path());
  }
  report = test::ParseGuestReport(run.console, kMarker);
  for (Link* link : {&linkA, &linkB, &silent})
    link->speedAfter = TerminalSpeed(link->sim.PtyPath());
  if (!report.complete) error = "the guest did not finish its steps\n" + Diagnostics();
}

std::string GuestSession::Diagnostics() const {
  return "QEMU status " + std::to_string(run.status) + " after " +
         std::to_string(static_cast<int>(run.wallMs)) + " ms\nQEMU said:\n" + run.qemuOutput +
         "\nconsole:\n" + run.console;
}

class QemuUartTest : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    s_session = std::make_unique<GuestSession>();
    s_session->Run();
  }
  static void TearDownTestSuite() { s_session.reset(); }

  void SetUp() override { ASSERT_EQ(s_session->error, "") << "the guest did not run"; }

  // The step's record; a step that did not report fails the case.
  static const test::GuestStep& Step(const std::string& name) {
    static const test::GuestStep kMissing;
    const auto found = s_session->report.steps.find(name);
    if (found != s_session->report.steps.end()) return found->second;
    ADD_FAILURE() << "no report of step " << name << "\n" << s_session->Diagnostics();
    return kMissing;
  }

  static std::unique_ptr<GuestSession> s_session;
};

std::unique_ptr<GuestSession> QemuUartTest::s_session;

TEST_F(QemuUartTest, ReadsWritesAndReadsBackOnTorvikA) {
  const test::GuestStep& read = Step("read-a");
  EXPECT_EQ(read.status, 0) << read.err;
  EXPECT_EQ(read.out, RecordOf(kBlockA));

  const test::GuestStep& write = Step("write-a");
  EXPECT_EQ(write.status, 0) << write.err;

  const test::GuestStep& reread = Step("reread-a");
  EXPECT_EQ(reread.status, 0) << reread.err;
  EXPECT_EQ(reread.out, ReadAfterWriteOnPty(kBlockA, kEdited));
  EXPECT_NE(reread.out, read.out);
}

TEST_F(QemuUartTest, ProbesAndReadsTorvikBAt19200) {
  const test::GuestStep& probe = Step("probe-b");
  EXPECT_EQ(probe.status, 0) << probe.err;
  EXPECT_EQ(probe.out, "Device connected.\n");

  const test::GuestStep& read = Step("read-b");
  EXPECT_EQ(read.status, 0) << read.err;
  EXPECT_EQ(read.out, WithValue(RecordOf(kBlockB), "DeviceType", "1"));
}

TEST_F(QemuUartTest, SilentConverterFailsAfterFourWaitsOfASecond) {
  const test::GuestStep& silent = Step("silent");
  EXPECT_EQ(silent.status, 1);
  // The result, then why: no byte at all through the guest's real UART.
  EXPECT_TRUE(silent.err.starts_with("Communication Error!\n/dev/ttyS3: no byte came back in 4 "
                                     "attempts. The model chosen, TORVIK-A, sets the link speed "
                                     "to 57600 bit/s"))
      << silent.err;
  EXPECT_EQ(silent.out, "");
  // Four 1000 ms waits; the upper bound leaves room for a loaded machine.
  EXPECT_GE(silent.ms, 3900);
  EXPECT_LE(silent.ms, 15000);
}

// What uart_line_check saw on the guest's UARTs while the channel held them.
TEST_F(QemuUartTest, DriverKeepsTheLineSettingsAndTakesTheModemLineRequests) {
  struct Port {
    const char* step;
    const char* speed;
  };
  for (const Port& port : {Port{"lines-a", "57600"}, Port{"lines-b", "19200"}}) {
    SCOPED_TRACE(port.step);
    const test::GuestStep& step = Step(port.step);
    EXPECT_EQ(step.status, 0) << step.out << step.err;
    const std::map<std::string, std::string> expected{
        {"open", "ok"},     {"ispeed", port.speed}, {"ospeed", port.speed}, {"framing", "8N1"},
        {"rtscts", "off"},  {"xonxoff", "off"},     {"translation", "off"}, {"canonical", "off"},
        {"clocal", "on"},   {"cread", "on"},        {"uart", "16550A"},     {"dtr", "low"},
        {"rts", "low"},     {"tiocmbis", "ok"},     {"raised-dtr", "high"}, {"raised-rts", "high"},
        {"tiocmbic", "ok"}, {"dropped-dtr", "low"}, {"dropped-rts", "low"}, {"tioccbrk", "ok"},
    };
    EXPECT_EQ(Facts(step.out), expected);
  }
}

// The channel's own cases for a real port, skipped wherever there is none,
// run on the guest's ttyS1.
TEST_F(QemuUartTest, HardwarePortCasesRunAndPassOnTheUart) {
  const test::GuestStep& hardware = Step("hardware");
  EXPECT_EQ(hardware.status, 0) << hardware.out << hardware.err;
  EXPECT_TRUE(test::Contains(hardware.out, "[  PASSED  ]")) << hardware.out;
  EXPECT_FALSE(test::Contains(hardware.out, "SKIPPED")) << hardware.out;
}

// QEMU hands the divisor the guest's driver programs on to this machine's
// end of the link; a new pseudo-terminal starts at another speed. While
// the tool has the port open the link runs at the converter's speed; once
// it closes it, the port is back at the speed it was found at, the
// driver's default of 9600 bit/s, and so is this machine's end.
TEST_F(QemuUartTest, HostEndRunsAtTheSpeedTheGuestDriverSet) {
  struct Expected {
    const char* name;
    const Link& link;
    speed_t speed;
  };
  for (const Expected& e : {Expected{"TORVIK-A", s_session->linkA, B57600},
                            Expected{"TORVIK-B", s_session->linkB, B19200},
                            Expected{"silent", s_session->silent, B57600}}) {
    SCOPED_TRACE(e.name);
    EXPECT_NE(e.link.speedBefore, e.speed);
    EXPECT_TRUE(e.link.speedsWhileRunning.contains(e.speed));
    EXPECT_EQ(e.link.speedAfter, B9600);
  }
}

// Twenty read and twenty write exchanges in a row through each UART all
// succeed. The times are printed beside those over pseudo-terminals, in the
// guest and on this machine.
TEST_F(QemuUartTest, RepeatedExchangesThroughTheDriverSucceed) {
  for (const char* name : {"bench-a", "bench-b", "bench-pty"}) {
    const test::GuestStep& bench = Step(name);
    EXPECT_EQ(bench.status, 0) << name << "\n" << bench.out << bench.err;
  }
  std::map<std::string, std::string> uart = Times(Step("bench-a").out);
  uart.merge(Times(Step("bench-b").out));
  const std::map<std::string, std::string> guestPty = Times(Step("bench-pty").out);
  const std::map<std::string, std::string> hostPty = Times(s_session->hostBench);
  auto cell = [](const std::map<std::string, std::string>& m, const std::string& key) {
    const auto found = m.find(key);
    return found != m.end() ? found->second : std::string("-");
  };
  std::printf(
      "\nExchange times in ms, median of %d (through the UART also min to max); the guest runs "
      "under TCG emulation\n\n",
      kBenchRepeats);
  std::printf(
      "| exchange | 8250 UART in the guest | pseudo-terminal in the guest "
      "| pseudo-terminal on this machine |\n|---|---|---|---|\n");
  for (const char* key : {"TORVIK-A read", "TORVIK-A write", "TORVIK-B read", "TORVIK-B write"})
    std::printf("| %s | %s | %s | %s |\n", key, cell(uart, key).c_str(),
                cell(guestPty, key).c_str(), cell(hostPty, key).c_str());
  std::printf("\nGuest booted, ran every step and powered off in %.1f s\n",
              s_session->run.wallMs / 1000);
}

// The same check on this machine's pseudo-terminal: the channel opens it with
// the same settings, but it is no UART and refuses the modem-line requests.
// What the guest reports is therefore the 8250 driver's doing.
TEST(QemuUartContrast, PseudoTerminalIsNoUartAndRefusesModemLineRequests) {
  SimProcess sim;
  ASSERT_TRUE(sim.Start({"--model", "A"})) << sim.Error();
  const test::ChildRun check =
      test::RunChild({UART_LINE_CHECK_PATH, sim.PtyPath(), "57600"}, {}, std::chrono::seconds(30));
  ASSERT_EQ(check.status, 0) << check.out;
  const std::map<std::string, std::string> facts = Facts(check.out);
  EXPECT_EQ(facts.at("open"), "ok");
  EXPECT_EQ(facts.at("ospeed"), "57600");
  EXPECT_EQ(facts.at("framing"), "8N1");
  EXPECT_NE(facts.at("uart"), "16550A");
  EXPECT_NE(facts.at("tiocmbic"), "ok");
}

}  // namespace
}  // namespace corvane
