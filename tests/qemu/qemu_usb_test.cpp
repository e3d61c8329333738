// corvane-cli commission on a real USB serial driver, with real plugging:
// pseudo-terminals never appear or vanish as USB adapters do. A QEMU guest
// on Debian's full kernel (xhci, usbserial, ftdi_sio) runs commission; this
// test plugs QEMU usb-serial adapters into the guest's qemu-xhci controller
// and pulls them through QMP, each adapter wired to a torvik-sim
// pseudo-terminal on this machine. It plugs three converters one after the
// other, then two at once, pulls one during its write and plugs it back;
// the third has a serial number that a spreadsheet would run as a formula
// and a terminal would obey, which must reach neither. The guest reports on a UART of its own;
// nothing here depends on how fast the emulation runs: the pull waits for the simulator's trace to
// show the write request, and the two at once are told apart by the simulators' time stamps.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "backgroundprocess.h"
#include "childprocess.h"
#include "clisim.h"
#include "clitesting.h"
#include "corvaneversion.h"
#include "guestmachine.h"
#include "initramfs.h"
#include "qmpclient.h"
#include "simprocess.h"
#include "waituntil.h"

namespace corvane {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using test::kWriteRequestTrace;
using test::SimProcess;

// What every converter gets: a patch, so that the block written depends on
// what the converter held.
constexpr const char* kLine3 = "[CORVANE]\nTranSpace=5\nCanID=00 00 01 23\n";
constexpr const char* kUdevRules = "/usr/lib/udev/rules.d";
constexpr const char* kModules[] = {"usb-common", "usbcore",   "xhci-hcd",
                                    "xhci-pci",   "usbserial", "ftdi_sio"};

const std::string kBlocks[] = {
    "06 08 01 00 0A 01 1C 01 00 00 00 00 FF FF FF FF 01 00 02 00 00 00 00 00 00 00 01 00",
    "01 08 01 02 03 00 14 00 12 34 56 78 00 00 00 FF 02 01 05 01 01 80 FF FF FF F8 04 02",
    "06 08 01 00 04 03 1C 01 00 00 00 00 FF FF FF FF 03 02 02 00 00 00 00 00 00 00 01 00",
};

// A converter and the USB adapter in front of it.
struct Adapter {
  Adapter(std::string n, std::string b, std::vector<std::string> extra = {},
          std::string serialAsJson = {}, std::string serialInReport = {})
      : number(std::move(n)),
        block(std::move(b)),
        simExtra(std::move(extra)),
        serialJson(std::move(serialAsJson)),
        reportSerial(std::move(serialInReport)) {}
  std::string number;  // "1": QMP device u1 on character device c1
  std::string block;   // what the converter holds before
  std::vector<std::string> simExtra;
  // The adapter's USB serial number as a JSON string for QMP, and as the
  // report shows it; CORVANE0n unless set.
  std::string serialJson;
  std::string reportSerial;
  SimProcess sim;

  std::string Id() const { return "u" + number; }
  std::string SerialJson() const { return serialJson.empty() ? ReportSerial() : serialJson; }
  std::string ReportSerial() const {
    return reportSerial.empty() ? "CORVANE0" + number : reportSerial;
  }
};

// A serial number no honest maker writes: a spreadsheet formula that runs
// a program, and what a terminal takes as setting its title. QEMU puts it
// into the adapter's USB string descriptor as it stands, and the guest's
// kernel hands it on in sysfs.
constexpr const char* kHostileSerialJson = R"(+cmd|' /C calc'!A0\u001b]0;owned\u0007)";
// In the report: shown as text by a spreadsheet, its controls escaped.
constexpr const char* kHostileSerialInReport = R"('+cmd|' /C calc'!A0\x1B]0;owned\x07)";

// A result line of the guest's commission and when it came.
struct Result {
  std::string line;
  double plugToLineMs = 0;  // from its adapter's device_add to the line
};

std::string FileText(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), {});
}

// The guest's complete progress lines (one still being written is left
// for later), the bells and line ends of its terminal left out.
std::vector<std::string> ProgressLines(std::string text) {
  text.erase(text.find_last_of('\n') == std::string::npos ? 0 : text.find_last_of('\n') + 1);
  std::vector<std::string> lines;
  for (std::string line : test::Lines(text)) {
    std::erase(line, '\a');
    std::erase(line, '\r');
    lines.push_back(line);
  }
  return lines;
}

bool IsResultLine(const std::string& line) {
  static const std::regex result(R"(ttyUSB\d+( \([^)]+\))?: (written and verified|failed: ).*)");
  return std::regex_match(line, result);
}

struct UsbSession {
  std::string error;  // why the scenario could not run to its end; empty when it did
  Adapter one{"1", kBlocks[0]}, two{"2", kBlocks[1]},
      three{"3", kBlocks[2], {}, kHostileSerialJson, kHostileSerialInReport};
  // Slow to answer (the first request goes unanswered, then each reply
  // comes late), so that their exchanges last longer than the guest takes
  // to set up the second adapter after the first.
  Adapter pairA{"4", kBlocks[1], {"--ignore", "1", "--delay", "300"}},
      pairB{"5", kBlocks[2], {"--ignore", "1", "--delay", "300"}};
  // Its first three writes go unacknowledged (the write request sent again
  // every 500 ms), so that the write is still under way when it is pulled;
  // plugged back, a later attempt is acknowledged.
  Adapter pulled{"6", kBlocks[1], {"--unacked-writes", "3"}};
  // Plugged in once udevd runs in the guest.
  Adapter named{"7", kBlocks[2]};
  std::vector<Adapter*> adapters{&one, &two, &three, &pairA, &pairB, &pulled, &named};

  test::TempDir dir;
  std::string progressFile = dir / "progress.log";
  std::unique_ptr<test::BackgroundProcess> qemu;
  test::QmpClient qmp;
  std::vector<Result> results;
  std::optional<int> qemuStatus;
  double bootToWatchingMs = 0;

  void Run();
  bool Start();
  bool BuildInitramfs(const std::string& file, const std::string& kernelFolder);
  bool Plug(Adapter& adapter);
  bool Pull(Adapter& adapter);
  // Waits for the guest's result lines until there are `count`; those of
  // `plugged` get the time since it was plugged.
  bool WaitForResults(std::size_t count, Clock::time_point plugged);
  std::vector<std::string> Progress() const { return ProgressLines(FileText(progressFile)); }
  std::string Diagnostics() const;
};

std::optional<std::string> GuestKernelFolder(std::string& why) {
  if (const char* folder = std::getenv("CORVANE_GUEST_KERNEL")) return std::string(folder);
  const test::ChildRun run =
      test::RunChild({GUEST_KERNEL_SCRIPT, "--folder"}, {}, std::chrono::seconds(30));
  if (run.status != 0 || run.out.empty()) {
    why =
        "no guest kernel: the ctest fixture qemu_guest_kernel (scripts/guest-kernel) fetches "
        "Debian's full kernel once";
    return std::nullopt;
  }
  return run.out.substr(0, run.out.find('\n'));
}

bool UsbSession::BuildInitramfs(const std::string& file, const std::string& kernelFolder) {
  const std::string init = FileText(GUEST_USB_INIT_PATH);
  test::Initramfs archive(file);
  archive.AddFile("/init", init, 0755);
  archive.AddFile("/corvane/line3.ini", kLine3);
  archive.AddFile("/corvane/count", "7\n");
  for (const char* module : kModules) {
    const std::string contents = FileText(kernelFolder + "/" + module + ".ko");
    if (contents.empty()) {
      error = "the guest kernel folder " + kernelFolder + " lacks " + module + ".ko";
      return false;
    }
    archive.AddFile(std::string("/corvane/modules/") + module + ".ko", contents);
  }
  // udevd, its rules for serial devices, and the groups they name.
  for (const char* rules : {"50-udev-default.rules", "60-serial.rules"}) {
    const std::string text = FileText(std::string(kUdevRules) + "/" + rules);
    if (text.empty()) {
      error = std::string("cannot read ") + kUdevRules + "/" + rules + " (Debian package udev)";
      return false;
    }
    archive.AddFile(std::string(kUdevRules) + "/" + rules, text);
  }
  archive.AddFile("/etc/group", "root:x:0:\ntty:x:5:\ndialout:x:20:\n");
  archive.AddFile("/etc/passwd", "root:x:0:0:root:/tmp:/bin/sh\n");
  const bool added = archive.AddProgram("/bin/busybox", "/bin/busybox") &&
                     archive.AddProgram(CORVANE_CLI_PATH, "/corvane/corvane-cli") &&
                     archive.AddProgram("/bin/udevadm", "/corvane/udevadm");
  if (!added || !archive.Finish() || init.empty()) {
    error = "cannot build the initramfs: " +
            (init.empty() ? std::string("cannot read " GUEST_USB_INIT_PATH) : archive.Error());
    return false;
  }
  return true;
}

bool UsbSession::Start() {
  const std::optional<std::string> qemuPath = test::FindProgram("qemu-system-x86_64");
  if (!qemuPath || ::access("/bin/busybox", X_OK) != 0) {
    error =
        "the guest needs qemu-system-x86_64 and /bin/busybox: install the Debian packages "
        "qemu-system-x86 and busybox-static (scripts/test installs them)";
    return false;
  }
  const std::optional<std::string> kernelFolder = GuestKernelFolder(error);
  if (!kernelFolder) return false;
  for (Adapter* adapter : adapters) {
    std::vector<std::string> args{"--model",      "A",       "--block",
                                  adapter->block, "--trace", "--trace-monotonic"};
    args.insert(args.end(), adapter->simExtra.begin(), adapter->simExtra.end());
    if (!adapter->sim.Start(args, true)) {
      error = "torvik-sim did not start: " + adapter->sim.Error();
      return false;
    }
  }
  const std::string initramfs = dir / "initramfs.cpio";
  if (!BuildInitramfs(initramfs, *kernelFolder)) return false;

  const std::string qmpSocket = dir / "qmp.sock";
  test::GuestMachine machine{*kernelFolder + "/vmlinuz", initramfs, {"file:" + progressFile}};
  machine.extraArgs = {"-device", "qemu-xhci,id=xhci", "-qmp",
                       "unix:" + qmpSocket + ",server=on,wait=off"};
  for (const Adapter* adapter : adapters) {
    machine.extraArgs.push_back("-chardev");
    machine.extraArgs.push_back("serial,id=c" + adapter->number +
                                ",path=" + adapter->sim.PtyPath());
  }
  const auto started = Clock::now();
  qemu = std::make_unique<test::BackgroundProcess>();
  if (!qemu->Start(test::QemuCommand(*qemuPath, machine, dir / "console.log"))) {
    error = "QEMU did not start: " + qemu->Error();
    return false;
  }
  if (!qmp.Connect(qmpSocket, 60s)) {
    error = "no QMP: " + qmp.Error();
    return false;
  }
  // Booted, modules loaded, watching /dev.
  const auto watching = [&] {
    for (const std::string& line : Progress())
      if (line.find("waiting for converters") != std::string::npos) return true;
    return false;
  };
  if (!test::WaitUntil(watching, 300s)) {
    error = "the guest did not begin to watch";
    return false;
  }
  bootToWatchingMs = std::chrono::duration<double, std::milli>(Clock::now() - started).count();
  return true;
}

bool UsbSession::Plug(Adapter& adapter) {
  if (qmp.Execute("device_add", "{\"driver\":\"usb-serial\",\"id\":\"" + adapter.Id() +
                                    "\",\"chardev\":\"c" + adapter.number +
                                    "\",\"bus\":\"xhci.0\",\"serial\":\"" + adapter.SerialJson() +
                                    "\"}"))
    return true;
  error = "cannot plug " + adapter.Id() + " in: " + qmp.Error();
  return false;
}

bool UsbSession::Pull(Adapter& adapter) {
  if (!qmp.Execute("device_del", "{\"id\":\"" + adapter.Id() + "\"}")) {
    error = "cannot pull " + adapter.Id() + ": " + qmp.Error();
    return false;
  }
  // Gone for QEMU, so that the same id may be plugged in again.
  if (qmp.WaitForEvent("/machine/peripheral/" + adapter.Id() + "\"", 60s)) return true;
  error = "QEMU did not report " + adapter.Id() + " gone";
  return false;
}

bool UsbSession::WaitForResults(std::size_t count, Clock::time_point plugged) {
  const bool came = test::WaitUntil(
      [&] {
        std::size_t seen = 0;
        for (const std::string& line : Progress()) {
          if (!IsResultLine(line)) continue;
          if (++seen > results.size()) {
            results.push_back(
                {line, std::chrono::duration<double, std::milli>(Clock::now() - plugged).count()});
          }
        }
        return results.size() >= count;
      },
      180s);
  if (!came)
    error = "the guest reported " + std::to_string(results.size()) + " of " +
            std::to_string(count) + " converters";
  return came;
}

void UsbSession::Run() {
  if (!Start()) return;
  // Three converters, one after the other, each pulled once it is done.
  for (Adapter* adapter : {&one, &two, &three}) {
    const auto plugged = Clock::now();
    if (!Plug(*adapter) || !WaitForResults(results.size() + 1, plugged) || !Pull(*adapter)) return;
  }
  // Two at once.
  const auto pairPlugged = Clock::now();
  if (!Plug(pairA) || !Plug(pairB) || !WaitForResults(results.size() + 2, pairPlugged) ||
      !Pull(pairA) || !Pull(pairB))
    return;
  // One pulled while its write is under way...
  auto plugged = Clock::now();
  if (!Plug(pulled)) return;
  if (!test::WaitUntil([&] { return test::Contains(pulled.sim.Stderr(), kWriteRequestTrace); },
                       180s)) {
    error = "the write request never reached the converter to be pulled";
    return;
  }
  if (!Pull(pulled) || !WaitForResults(results.size() + 1, plugged)) return;
  // ... and plugged back.
  plugged = Clock::now();
  if (!Plug(pulled) || !WaitForResults(results.size() + 1, plugged) || !Pull(pulled)) return;

  // Once more with udevd running: commission on udev's events.
  const auto onUdev = [&] {
    for (const std::string& line : Progress())
      if (line.find("waiting for converters") != std::string::npos &&
          line.find("udev events") != std::string::npos)
        return true;
    return false;
  };
  if (!test::WaitUntil(onUdev, 120s)) {
    error = "the guest did not begin to watch on udev's events";
    return;
  }
  plugged = Clock::now();
  if (!Plug(named) || !WaitForResults(results.size() + 1, plugged) || !Pull(named)) return;

  const auto ended = [&] {
    const std::vector<std::string> lines = Progress();
    return !lines.empty() && lines.back() == "end";
  };
  if (!test::WaitUntil(ended, 120s)) {
    error = "the guest did not finish";
    return;
  }
  qemuStatus = qemu->WaitForExit(120s);
}

std::string UsbSession::Diagnostics() const {
  return "\nprogress:\n" + FileText(progressFile) + "\nconsole:\n" + FileText(dir / "console.log") +
         "\nQEMU said:\n" + (qemu ? qemu->Output() : std::string());
}

// What write gives a converter that held `block`, read back, on this
// machine's pseudo-terminal.
std::string WrittenByWrite(const std::string& block) {
  SimProcess reference;
  EXPECT_TRUE(reference.Start({"--block", block})) << reference.Error();
  const test::CliRun written =
      test::RunCliPlain({"write", "-", "--port", reference.PtyPath()}, kLine3);
  EXPECT_EQ(written.code, 0) << written.err;
  return test::RunCliPlain({"read", "--port", reference.PtyPath()}).out;
}

// The rows of a report the guest printed, each line after `prefix`, split
// at the commas (no field here holds one).
std::vector<std::vector<std::string>> ReportRows(const std::vector<std::string>& progress,
                                                 const std::string& prefix = "report>") {
  std::vector<std::vector<std::string>> rows;
  for (const std::string& line : progress) {
    if (!line.starts_with(prefix) || line.ends_with(",duration_ms,version")) continue;
    std::vector<std::string> fields;
    std::istringstream row(line.substr(prefix.size()));
    for (std::string field; std::getline(row, field, ',');) fields.push_back(field);
    if (line.back() == ',') fields.emplace_back();
    rows.push_back(fields);
  }
  return rows;
}

class QemuUsbSerialTest : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    s_session = std::make_unique<UsbSession>();
    s_session->Run();
  }
  static void TearDownTestSuite() { s_session.reset(); }

  void SetUp() override { ASSERT_EQ(s_session->error, "") << s_session->Diagnostics(); }

  static std::unique_ptr<UsbSession> s_session;
};

std::unique_ptr<UsbSession> QemuUsbSerialTest::s_session;

TEST_F(QemuUsbSerialTest, EveryConverterPluggedInGetsItsLineAndTheSummaryCounts) {
  const std::vector<Result>& results = s_session->results;
  ASSERT_EQ(results.size(), 8u);
  const std::regex ok(R"(ttyUSB\d+: written and verified in \d+\.\d s - unplug it)");
  for (std::size_t n : {0, 1, 2, 3, 4, 6})
    EXPECT_TRUE(std::regex_match(results[n].line, ok)) << results[n].line;
  EXPECT_TRUE(std::regex_match(
      results[5].line, std::regex(R"(ttyUSB\d+: failed: unplugged during write after \d+\.\d s)")))
      << results[5].line;

  const std::vector<std::string> progress = s_session->Progress();
  const auto has = [&](const std::string& line) {
    return std::find(progress.begin(), progress.end(), line) != progress.end();
  };
  EXPECT_TRUE(has("Summary: 7 converters worked: 6 ok, 1 failed")) << s_session->Diagnostics();
  EXPECT_TRUE(has("status 1")) << "one converter failed";
  EXPECT_TRUE(has("Summary: 1 converter worked: 1 ok, 0 failed")) << "with udevd";
  EXPECT_TRUE(has("status 0")) << "with udevd";
  const std::string raw = FileText(s_session->progressFile);
  EXPECT_EQ(std::count(raw.begin(), raw.end(), '\a'), 8) << "a bell per converter";
  EXPECT_EQ(s_session->qemuStatus, 0) << s_session->Diagnostics();
}

TEST_F(QemuUsbSerialTest, TheReportHasARowPerConverterWithItsUsbIdentity) {
  const std::vector<std::vector<std::string>> rows = ReportRows(s_session->Progress());
  ASSERT_EQ(rows.size(), 7u) << s_session->Diagnostics();
  // In the order they were done; the two at once in either order.
  std::vector<std::string> serials;
  for (const auto& row : rows) {
    ASSERT_EQ(row.size(), 11u);
    serials.push_back(row[4]);
  }
  if (serials[3] > serials[4]) std::swap(serials[3], serials[4]);
  EXPECT_EQ(serials,
            (std::vector<std::string>{"CORVANE01", "CORVANE02", kHostileSerialInReport, "CORVANE04",
                                      "CORVANE05", "CORVANE06", "CORVANE06"}));
  // The hostile serial number reached the report, and the guest's console
  // printed it, only as harmless text.
  EXPECT_EQ(FileText(s_session->progressFile).find('\x1B'), std::string::npos);
  for (const auto& row : rows) {
    SCOPED_TRACE(row[4]);
    const Adapter* adapter = nullptr;
    for (const Adapter* a : s_session->adapters)
      if (a->ReportSerial() == row[4]) adapter = a;
    ASSERT_NE(adapter, nullptr);
    EXPECT_TRUE(
        std::regex_match(row[0], std::regex(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d[+-]\d\d:\d\d)")))
        << row[0];
    EXPECT_TRUE(std::regex_match(row[1], std::regex(R"(/dev/ttyUSB\d+)"))) << row[1];
    EXPECT_EQ(row[2], "") << "no udev, no by-id name";
    // QEMU's usb-serial is an FTDI FT232.
    EXPECT_EQ(row[3], "0403:6001");
    EXPECT_EQ(row[5], "TORVIK-A");
    // Read before the write; the converter plugged back holds what the
    // write that was cut short had already sent it.
    if (&row != &rows[6]) {
      EXPECT_EQ(row[7], adapter->block) << "read before the write";
    } else {
      EXPECT_EQ(test::RecordOf(row[7]), WrittenByWrite(adapter->block));
    }
    EXPECT_GE(std::stol(row[9]), 0);
    EXPECT_EQ(row[10], kVersion);
  }
  EXPECT_EQ(rows[5][6], "unplugged during write");
  EXPECT_EQ(rows[5][8], "");
  for (std::size_t n : {0, 1, 2, 3, 4, 6}) {
    EXPECT_EQ(rows[n][6], "written and verified");
    EXPECT_EQ(test::RecordOf(rows[n][8]), WrittenByWrite(rows[n][7])) << "read back in the guest";
  }
  EXPECT_EQ(rows[6][7], rows[6][8]) << "the second write changed nothing more";
}

TEST_F(QemuUsbSerialTest, EachConverterHoldsTheBlockWriteGivesIt) {
  for (const Adapter* adapter : s_session->adapters) {
    SCOPED_TRACE(adapter->ReportSerial());
    const test::CliRun held = test::RunCliPlain({"read", "--port", adapter->sim.PtyPath()});
    EXPECT_EQ(held.code, 0) << held.err;
    EXPECT_EQ(held.out, WrittenByWrite(adapter->block));
  }
}

TEST_F(QemuUsbSerialTest, TwoPluggedInTogetherAreWorkedAtOnce) {
  // Each converter had its first request before the other had its last
  // reply: their exchanges overlapped. One after the other, all of one's
  // requests would have come after the other's last reply.
  struct Span {
    long long first = -1;
    long long last = -1;
  };
  std::vector<Span> spans;
  for (const Adapter* adapter : {&s_session->pairA, &s_session->pairB}) {
    Span span;
    for (const test::TraceLine& line : test::ParseTrace(adapter->sim.Stderr())) {
      if (line.text.starts_with("rx F7") && span.first < 0) span.first = line.ms;
      if (line.text.starts_with("tx ")) span.last = line.ms;
    }
    EXPECT_GE(span.first, 0) << adapter->sim.Stderr();
    spans.push_back(span);
  }
  EXPECT_LT(spans[0].first, spans[1].last);
  EXPECT_LT(spans[1].first, spans[0].last);
}

// Where udevd runs, commission takes its events, which come once udev has
// made the adapter's by-id link: that name is printed and recorded.
TEST_F(QemuUsbSerialTest, WithUdevdTheAdapterIsNamedByIdFromUdevsEvents) {
  ASSERT_EQ(s_session->results.size(), 8u);
  const std::string byId = "usb-QEMU_QEMU_USB_SERIAL_CORVANE07-if00-port0";
  EXPECT_TRUE(std::regex_match(s_session->results[7].line,
                               std::regex(R"(ttyUSB\d+ \()" + byId +
                                          R"(\): written and verified in \d+\.\d s - unplug it)")))
      << s_session->results[7].line;
  const std::vector<std::vector<std::string>> rows =
      ReportRows(s_session->Progress(), "udev-report>");
  ASSERT_EQ(rows.size(), 1u) << s_session->Diagnostics();
  ASSERT_EQ(rows[0].size(), 11u);
  EXPECT_EQ(rows[0][2], "/dev/serial/by-id/" + byId);
  EXPECT_EQ(rows[0][3], "0403:6001");
  EXPECT_EQ(rows[0][4], "CORVANE07");
  EXPECT_EQ(rows[0][6], "written and verified");
  EXPECT_EQ(rows[0][7], s_session->named.block);
}

// Printed, not asserted: the guest runs under emulation on a shared machine.
TEST_F(QemuUsbSerialTest, PlugToUnplugItTimes) {
  std::vector<std::vector<std::string>> rows = ReportRows(s_session->Progress());
  for (auto& row : ReportRows(s_session->Progress(), "udev-report>")) rows.push_back(row);
  std::printf(
      "\nGuest on Debian's full kernel under TCG emulation: start of QEMU to watching /dev "
      "%.1f s\n\n| converter | device_add to its line on this machine, ms | its node's "
      "appearance to its line in the guest (duration_ms), ms |\n|---|---|---|\n",
      s_session->bootToWatchingMs / 1000);
  const char* names[] = {
      "first",  "second",       "third",     "pair, first done", "pair, second done",
      "pulled", "plugged back", "with udevd"};
  for (std::size_t n = 0; n < s_session->results.size() && n < 8; ++n) {
    std::printf("| %s | %.0f | %s |\n", names[n], s_session->results[n].plugToLineMs,
                n < rows.size() && rows[n].size() == 11 ? rows[n][9].c_str() : "-");
  }
  EXPECT_EQ(s_session->results.size(), 8u);
}

}  // namespace
}  // namespace corvane
