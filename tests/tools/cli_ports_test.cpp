// corvane-cli ports and map on a made-up machine: device nodes that are
// links to pseudo-terminals, a by-id folder, a settings file of its own.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <QString>
#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>

#include "clitesting.h"
#include "portmap.h"
#include "smalldisk.h"

namespace corvane {
namespace {

namespace fs = std::filesystem;
using test::CliRun;
using test::Contains;
using test::Lines;

// Tests the corvane-cli `map` and `ports` commands against a throwaway tree built in a TempDir. It
// has dev nodes that are symlinks to pseudo-terminals, a sys folder, a by-id folder of stable
// names, a fake proc and a settings file of its own. Each command runs in process through Cli or
// RunCliWith with the fixture's PortMap and DeviceRoots, so nothing on the real machine is
// touched. The tests check output text, exit codes and the map's stored entries through
// PortMap::Lookup and Entries. A parameterized suite plants settings paths that exist but cannot
// be read as a file and checks that every map-using command stops. ReadFile returns a file's whole
// contents as bytes, or an empty string when it cannot be opened.
std::string ReadFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), {}};
}

// The line of `text` that starts with `start`; empty when there is none.
std::string LineStarting(const std::string& text, const std::string& start) {
  // Lines splits the text first, so `start` is matched against whole lines only; rfind with
  // position 0 tests for a prefix.
  for (const std::string& line : Lines(text))
    if (line.rfind(start, 0) == 0) return line;
  return {};
}

// The fixture members are built in declaration order, so m_dir exists before m_settings, m_map and
// m_roots derive paths from it.
class CliPortsTest : public testing::Test {
 protected:
  void SetUp() override {
    // All three pseudo-terminals must have opened, because the dev links below point at their
    // slave paths.
    ASSERT_TRUE(m_uart.Ok() && m_usb.Ok() && m_other.Ok());
    // Whatever the calling shell maps must not leak into what is asserted.
    for (int n = 1; n <= 8; ++n)
      m_env.push_back(
          std::make_unique<test::ScopedEnv>("CORVANE_COM" + std::to_string(n), nullptr));
    // ttyS0 gets a type file under sys, so the listing treats it as a serial port with a UART
    // behind it; ttyUSB0 needs none.
    m_dir.Link("dev/ttyS0", m_uart.SlavePath());
    m_dir.Write("sys/ttyS0/type", "4\n");
    m_dir.Link("dev/ttyUSB0", m_usb.SlavePath());
    // The relative target climbs from dev/serial/by-id back to dev, so the stable name resolves to
    // the same pty as dev/ttyUSB0; Link returns the link's full path.
    m_byId = m_dir.Link("dev/serial/by-id/usb-FTDI_FT232R_A1B2-if00-port0", "../../ttyUSB0");
  }

  // Every in-process run uses this fixture's map file and fake device roots.
  CliRun Cli(const std::vector<std::string>& args) {
    return test::RunCliWith(args, {&m_map, m_roots});
  }

  std::string Dev(const std::string& name) const { return m_dir / ("dev/" + name); }
  // canonical resolves any links in the pty path, so the expected "-> target" text matches what
  // the CLI prints after following the by-id link.
  std::string UsbTarget() const { return fs::canonical(m_usb.SlavePath()).string(); }

  test::TempDir m_dir;
  test::PseudoTerminal m_uart, m_usb, m_other;
  std::vector<std::unique_ptr<test::ScopedEnv>> m_env;
  std::string m_byId;
  // The settings path lives inside m_dir, so each test starts with no map file until a command
  // writes one.
  const std::string m_settings = m_dir / "config/CORVANE/CORVANE.conf";
  PortMap m_map{QString::fromStdString(m_settings)};
  // Not const: one test points udevDataDir at its own folder after construction.
  DeviceRoots m_roots{m_dir / "dev", m_dir / "sys", m_dir / "dev/serial/by-id", m_dir / "proc"};
};

// Any name that reaches ttyUSB0 is stored as its by-id link. Names with no stable link are stored
// as the absolute path given. When the stored name differs from the resolved input, the output
// shows the input in parentheses.
TEST_F(CliPortsTest, MapStoresTheStableNameWhereTheDeviceHasOne) {
  struct Case {
    int com;
    std::string given;
    std::string stored;
    std::string printed;
  };
  // Each case uses a different COM number, so one row's entry never overwrites another's before it
  // is checked.
  const std::vector<Case> cases = {
      // a bare name is one in the device folder
      {2, "ttyUSB0", m_byId, "COM2 = " + m_byId + " (" + Dev("ttyUSB0") + ")\n"},
      // any path to the same device finds its stable name
      {3, m_usb.SlavePath(), m_byId, "COM3 = " + m_byId + " (" + m_usb.SlavePath() + ")\n"},
      {4, m_byId, m_byId, "COM4 = " + m_byId + "\n"},
      {5, Dev("ttyS0"), Dev("ttyS0"), "COM5 = " + Dev("ttyS0") + "\n"},
      {6, m_other.SlavePath(), m_other.SlavePath(), "COM6 = " + m_other.SlavePath() + "\n"},
      // a path relative to here, stored absolute: the map is read from anywhere
      {7, fs::path(Dev("ttyS0")).lexically_relative(fs::current_path()).string(), Dev("ttyS0"),
       "COM7 = " + Dev("ttyS0") + "\n"},
  };
  // A missing-device warning would land in err; every device here exists, so err must be empty.
  for (const Case& c : cases) {
    const CliRun r = Cli({"map", "COM" + std::to_string(c.com), c.given});
    EXPECT_EQ(r.code, kExitOk) << r.err;
    EXPECT_EQ(r.out, c.printed);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(m_map.Lookup(c.com), c.stored) << c.given;
  }
}

// The profile section comes first in the file, and its bytes must survive both a new entry and a
// removal unchanged.
TEST_F(CliPortsTest, MapLeavesTheProfileSectionAlone) {
  const std::string profile =
      "[CORVANE]\nCanBaudrate=3\nCanBTR0=18\nCanID=00 00 01 23\nDeviceType=1\nConfigPort=4\n";
  m_dir.Write("config/CORVANE/CORVANE.conf", profile + "\n[Ports]\nCOM1=/dev/ttyS0\n");
  ASSERT_EQ(Cli({"map", "COM2", "ttyUSB0"}).code, kExitOk);
  ASSERT_EQ(Cli({"map", "COM1", "--clear"}).code, kExitOk);
  const std::string after = ReadFile(m_settings);
  EXPECT_EQ(after.substr(0, profile.size()), profile) << after;
  // COM1 was removed by --clear and COM2 added through the bare name, so the map holds only the
  // by-id link for COM2.
  EXPECT_EQ(m_map.Entries(), (std::map<int, std::string>{{2, m_byId}}));
}

TEST_F(CliPortsTest, MapPrintsClearsAndExplainsUnmappedPorts) {
  // With an empty map, the listing explains the lookup order: the environment variable, then the
  // default device numbered one below n.
  EXPECT_EQ(Cli({"map"}).out, "Port map in " + m_settings +
                                  ":\n  empty: COMn stands for CORVANE_COMn or /dev/ttyS(n-1)\n");
  ASSERT_EQ(Cli({"map", "COM2", "ttyUSB0"}).code, kExitOk);
  // ttyUSB7 does not exist, yet the entry is kept, and the listing marks it "missing".
  ASSERT_EQ(Cli({"map", "COM7", "ttyUSB7"}).code, kExitOk);

  const CliRun listed = Cli({"map"});
  EXPECT_EQ(listed.code, kExitOk);
  EXPECT_EQ(Lines(listed.out), (std::vector<std::string>{
                                   "Port map in " + m_settings + ":",
                                   "  COM2  " + m_byId + " -> " + UsbTarget() + "  you may open it",
                                   "  COM7  " + Dev("ttyUSB7") + "  missing",
                               }));
  // The COM name is matched without regard to case, and naming one port prints just its line.
  EXPECT_EQ(Cli({"map", "com2"}).out,
            "  COM2  " + m_byId + " -> " + UsbTarget() + "  you may open it\n");

  EXPECT_EQ(Cli({"map", "COM2", "--clear"}).out, "COM2 removed from the port map\n");
  EXPECT_EQ(m_map.Lookup(2), std::nullopt);
  // Clearing twice is not an error; the second run reports that there was nothing to remove.
  EXPECT_EQ(Cli({"map", "COM2", "--clear"}).out, "COM2 was not mapped\n");
  // Worked default: COM2 gives n-1 = 1, so /dev/ttyS1.
  EXPECT_EQ(Cli({"map", "COM2"}).out,
            "COM2 is not in the port map; it stands for /dev/ttyS1 (default)\n");
}

TEST_F(CliPortsTest, MapWarnsWhatWillStandInTheWay) {
  // A missing device is only a warning: the exit code is still OK, and the entry is stored as the
  // absolute path.
  const CliRun missing = Cli({"map", "COM6", "ttyUSB7"});
  EXPECT_EQ(missing.code, kExitOk);
  EXPECT_EQ(missing.err,
            "warning: " + Dev("ttyUSB7") + " does not exist now; COM6 will work once it does\n");
  EXPECT_EQ(m_map.Lookup(6), Dev("ttyUSB7"));

  // An empty regular file stands where a device node should be, which draws the "not a device"
  // warning.
  m_dir.Write("dev/ttyUSB3", "");
  EXPECT_EQ(Cli({"map", "COM5", "ttyUSB3"}).err, "warning: " + Dev("ttyUSB3") + ": not a device\n");

  // An environment override for the same COM is only noted, both when mapping and when listing.
  const test::ScopedEnv overridden("CORVANE_COM2", "/dev/pts/99");
  const CliRun shadowed = Cli({"map", "COM2", "ttyUSB0"});
  EXPECT_EQ(shadowed.code, kExitOk);
  EXPECT_EQ(shadowed.err,
            "note: CORVANE_COM2=/dev/pts/99 is set here and takes precedence over the port map\n");
  EXPECT_TRUE(Contains(Cli({"map"}).out, "(CORVANE_COM2=/dev/pts/99 is set and takes precedence)"));
}

// Every refused argument list exits with the usage code, and its message names what was wrong.
TEST_F(CliPortsTest, MapRefusesWhatItCannotStore) {
  struct Case {
    std::vector<std::string> args;
    std::string message;
  };
  const std::vector<Case> cases = {
      {{"map", "COM9", "ttyUSB0"}, "map takes COM1 to COM8, not COM9"},
      {{"map", "COM0"}, "map takes COM1 to COM8, not COM0"},
      {{"map", "LPT1", "ttyUSB0"}, "map takes COM1 to COM8, not LPT1"},
      {{"map", "COM2", "ttyUSB0", "extra"}, "map takes COMn and a device at most"},
      {{"map", "--clear"}, "--clear needs the COMn to remove"},
      {{"map", "COM2", "ttyUSB0", "--clear"}, "--clear takes no device"},
      {{"map", "COM2", ""}, "map COM2: no device given"},
  };
  for (const Case& c : cases) {
    const CliRun r = Cli(c.args);
    EXPECT_EQ(r.code, kExitUsage) << c.message;
    EXPECT_TRUE(Contains(r.err, c.message)) << r.err;
  }
  // None of the refused commands created the settings file.
  EXPECT_FALSE(fs::exists(m_settings));
}

TEST_F(CliPortsTest, MapReportsASettingsFileItCannotWrite) {
  // A regular file named "blocked" means the map's parent folder cannot be created.
  m_dir.Write("blocked", "a file where a folder should be");
  const PortMap blocked(QString::fromStdString(m_dir / "blocked/CORVANE.conf"));
  const CliRun r = test::RunCliWith({"map", "COM2", "ttyUSB0"}, {&blocked, m_roots});
  EXPECT_EQ(r.code, kExitCommunication);
  EXPECT_EQ(r.err, "corvane-cli: cannot update the port map: cannot make the folder " +
                       (m_dir / "blocked") + ": Not a directory\n");
  EXPECT_EQ(r.out, "");

  // A disk with no room left for the new copy.
  test::SmallDisk disk(16 * 1024);
  // The second half needs a tiny mounted filesystem; without one, the test ends after the first
  // half.
  if (!disk.Active()) GTEST_SKIP() << "no small disk can be mounted here";
  const PortMap full(QString::fromStdString(disk / "CORVANE/CORVANE.conf"));
  // The entry is written before the disk fills, so there is a file whose content can be checked
  // afterwards.
  ASSERT_TRUE(full.Set(1, "/dev/ttyS0"));
  disk.FillUp();
  const CliRun noRoom = test::RunCliWith({"map", "COM2", "ttyUSB0"}, {&full, m_roots});
  EXPECT_EQ(noRoom.code, kExitCommunication);
  // The lock file beside it is the first thing that does not fit.
  EXPECT_EQ(noRoom.err, "corvane-cli: cannot update the port map: cannot write " +
                            (disk / "CORVANE/CORVANE.conf.lock") + ": No space left on device\n");
  // The failed update left the earlier entry as it was.
  EXPECT_EQ(full.Entries(), (std::map<int, std::string>{{1, "/dev/ttyS0"}}));
}

// A settings file that is there but cannot be read is no empty port map:
// every command that would look a COM name up in it stops with the file
// and the reason, and the file stays as it is.
struct UnreadableMap {
  // name labels the case: it is the test-name suffix in the generator and what operator<< prints.
  // plant makes the unreadable thing at the path, and untouched checks it is still as planted.
  // reason is the text expected after the path in the error.
  const char* name;
  std::function<void(const std::string& path)> plant;
  std::function<bool(const std::string& path)> untouched;
  std::string reason;
};

// Lets gtest print a parameter by its name in failure messages, not as raw bytes.
std::ostream& operator<<(std::ostream& os, const UnreadableMap& c) {
  return os << c.name;
}

class UnreadableMapTest : public CliPortsTest, public testing::WithParamInterface<UnreadableMap> {};

TEST_P(UnreadableMapTest, CommandsThatLookComNamesUpStopWithTheReason) {
  const UnreadableMap& c = GetParam();
  // The config folders are made first, so each plant function only has to create the final path
  // entry.
  fs::create_directories(fs::path(m_settings).parent_path());
  c.plant(m_settings);
  const std::string message =
      "corvane-cli: cannot read the port map in " + m_settings + ": " + c.reason + "\n";
  // The write lists COM3 and also a plain path. The plain path alone would need no map, but the
  // COM3 lookup still stops the whole command.
  for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
           {"map"},
           {"map", "COM2"},
           {"map", "COM2", "ttyUSB0"},
           {"map", "COM2", "--clear"},
           {"ports"},
           {"read", "--port", "COM2"},
           {"write", "-", "--port", "COM3", "--port", "/dev/nonexistent"},
           {"probe"}}) {
    // Tags any failure with the command and its first argument.
    SCOPED_TRACE(args.front() + " " + (args.size() > 1 ? args[1] : ""));
    // The last argument is standard input, which "write -" would read as the profile.
    const CliRun r = test::RunCliWith(args, {&m_map, m_roots}, "[CORVANE]\nTranSpace=3\n");
    EXPECT_EQ(r.code, kExitUsage);
    EXPECT_EQ(r.err, message);
    EXPECT_EQ(r.out, "");
    // Each command, including --clear and the map store, must leave the planted path exactly as
    // planted.
    EXPECT_TRUE(c.untouched(m_settings));
  }
  // A device named by its path, or through CORVANE_COMn, needs no map.
  const CliRun byPath = Cli({"read", "--port", "/dev/nonexistent"});
  EXPECT_EQ(byPath.code, kExitUsage);
  EXPECT_FALSE(Contains(byPath.err, "port map")) << byPath.err;
  EXPECT_TRUE(Contains(byPath.err, "Invalid serial port!")) << byPath.err;
  // A COM name set through the environment is resolved without reading the map either.
  const test::ScopedEnv com2("CORVANE_COM2", "/dev/nonexistent");
  EXPECT_FALSE(Contains(Cli({"read", "--port", "COM2"}).err, "port map"));
  // The commands that use no map at all go on.
  EXPECT_EQ(Cli({"default"}).code, kExitOk);
}

// The name generator makes each case show up as UnreadableMapTest/Cases.Directory and so on.
INSTANTIATE_TEST_SUITE_P(
    Cases, UnreadableMapTest,
    testing::Values(
        UnreadableMap{
            "Directory", [](const std::string& path) { fs::create_directory(path); },
            [](const std::string& path) { return fs::is_directory(path) && fs::is_empty(path); },
            "it is a directory, not a regular file"},
        // Opening it to read would wait for a writer for good.
        UnreadableMap{
            "Fifo", [](const std::string& path) { ::mkfifo(path.c_str(), 0600); },
            [](const std::string& path) { return fs::status(path).type() == fs::file_type::fifo; },
            "it is a FIFO, not a regular file"},
        UnreadableMap{"LinkToADevice",
                      [](const std::string& path) { fs::create_symlink("/dev/zero", path); },
                      [](const std::string& path) {
                        // Checks the link itself, not what it points to, because following it
                        // would reach the device.
                        return fs::is_symlink(path) && fs::read_symlink(path) == "/dev/zero";
                      },
                      "it is a character device, not a regular file"}),
    [](const testing::TestParamInfo<UnreadableMap>& info) { return std::string(info.param.name); });

// As a user who may not read the file (mode 000; root reads anything, so
// the program runs as nobody): the system's reason.
TEST_F(CliPortsTest, AMapTheUserMayNotReadStopsTheProgramWithTheReason) {
  // Only root can switch the program to uid 65534 through setpriv.
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to run the program as another user";
  const std::string config = m_dir / "config";
  m_dir.Write("config/CORVANE/CORVANE.conf", "[Ports]\nCOM2=/dev/ttyUSB0\n");
  // Mode 0 takes away every read permission on the map file.
  ASSERT_EQ(::chmod(m_settings.c_str(), 0), 0);
  // The folders on the way are opened to all, so the failure comes from the file's own mode and
  // not from a folder above it.
  for (const std::string& folder : {m_dir.Path(), config, config + "/CORVANE"})
    ASSERT_EQ(::chmod(folder.c_str(), 0755), 0);
  // XDG_CONFIG_HOME makes the real program look for CORVANE/CORVANE.conf under config, which is
  // m_settings.
  const test::ShellRun r = test::RunShell("XDG_CONFIG_HOME=" + config +
                                          " setpriv --reuid=65534 --regid=65534 --clear-groups " +
                                          CORVANE_CLI_PATH + " read --port COM2");
  EXPECT_EQ(r.status, kExitUsage) << r.output;
  EXPECT_EQ(r.output,
            "corvane-cli: cannot read the port map in " + m_settings + ": Permission denied\n");
}

// Runs ports with COM2 mapped to ttyUSB0 and COM3 set through the environment to the third pty.
TEST_F(CliPortsTest, PortsListsDevicesStableNamesAndWhatEachComStandsFor) {
  ASSERT_EQ(Cli({"map", "COM2", "ttyUSB0"}).code, kExitOk);
  const test::ScopedEnv com3Env("CORVANE_COM3", m_other.SlavePath().c_str());
  const CliRun r = Cli({"ports"});
  EXPECT_EQ(r.code, kExitOk);
  EXPECT_EQ(r.err, "");
  const std::vector<std::string> lines = Lines(r.out);
  // At least the heading, two device lines, the "also" line and one more section must be there
  // before lines are indexed.
  ASSERT_GE(lines.size(), 5u) << r.out;
  EXPECT_EQ(lines[0], "Serial devices:");

  // The trailing space keeps "ttyS0" from matching a longer node name with the same start.
  const std::string uart = LineStarting(r.out, "  " + Dev("ttyS0") + " ");
  EXPECT_TRUE(Contains(uart, "serial port, UART 16550A")) << r.out;
  EXPECT_TRUE(Contains(uart, "you may open it")) << r.out;
  const std::string usb = LineStarting(r.out, "  " + Dev("ttyUSB0") + " ");
  EXPECT_TRUE(Contains(usb, "USB serial adapter")) << r.out;
  // The by-id name must appear on the line right after the USB device it leads to.
  const auto usbLine = std::find(lines.begin(), lines.end(), usb);
  ASSERT_NE(usbLine, lines.end());
  ASSERT_NE(usbLine + 1, lines.end());
  EXPECT_EQ(*(usbLine + 1), "    also " + m_byId);

  EXPECT_TRUE(Contains(r.out, "Stable names in " + (m_dir / "dev/serial/by-id") + ":\n" +
                                  "  usb-FTDI_FT232R_A1B2-if00-port0 -> " + UsbTarget() + "\n"))
      << r.out;

  EXPECT_TRUE(Contains(r.out, "COM ports (CORVANE_COMn, else the port map in " + m_settings +
                                  ", else /dev/ttyS(n-1)):"))
      << r.out;
  // Each COM line names where its device came from: the port map, the environment variable or the
  // default.
  const std::string com2 = LineStarting(r.out, "  COM2  port map ");
  EXPECT_TRUE(Contains(com2, m_byId + " -> " + UsbTarget())) << r.out;
  EXPECT_TRUE(Contains(com2, "you may open it")) << r.out;
  const std::string com3 = LineStarting(r.out, "  COM3  CORVANE_COM3 ");
  EXPECT_TRUE(Contains(com3, m_other.SlavePath())) << r.out;
  // COM8 with nothing set falls back to /dev/ttyS7, which is 8 minus 1.
  EXPECT_TRUE(Contains(LineStarting(r.out, "  COM8  default "), "/dev/ttyS7")) << r.out;
}

// Link names come from USB strings, map entries from a file anyone may
// have edited: both are shown with their control characters escaped,
// never sent to the terminal as they are.
TEST_F(CliPortsTest, NamesFromOutsideAreShownNotObeyed) {
  // The link's name carries ESC and BEL bytes; its target is the ordinary ttyUSB0.
  m_dir.Link("dev/serial/by-id/usb-\x1B[2J\x1B]0;x\a-if00-port0", "../../ttyUSB0");
  // Written straight into the map, since the CLI's own map command is tested separately below.
  ASSERT_TRUE(m_map.Set(4, "/dev/\x1B]0;owned\a"));
  const CliRun ports = Cli({"ports"});
  EXPECT_EQ(ports.code, kExitOk) << ports.err;
  // No raw ESC or BEL byte may reach standard output; each must appear as the text \x1B or \x07.
  EXPECT_EQ(ports.out.find_first_of("\x1B\a"), std::string::npos) << ports.out;
  EXPECT_TRUE(Contains(ports.out, "    also " + (m_dir / "dev/serial/by-id/usb-") +
                                      "\\x1B[2J\\x1B]0;x\\x07-if00-port0\n"))
      << ports.out;
  EXPECT_TRUE(Contains(ports.out, "  usb-\\x1B[2J\\x1B]0;x\\x07-if00-port0 -> " + UsbTarget()))
      << ports.out;
  EXPECT_TRUE(Contains(LineStarting(ports.out, "  COM4  port map "), "/dev/\\x1B]0;owned\\x07"))
      << ports.out;

  const CliRun map = Cli({"map"});
  EXPECT_EQ(map.out.find_first_of("\x1B\a"), std::string::npos) << map.out;
  EXPECT_TRUE(Contains(map.out, "  COM4  /dev/\\x1B]0;owned\\x07  missing\n")) << map.out;
  // A COM name typed on the command line is escaped the same way in the echo and in the warning.
  const CliRun one = Cli({"map", "COM5", "/dev/\x1B[2Jx"});
  EXPECT_EQ(one.out, "COM5 = /dev/\\x1B[2Jx\n");
  EXPECT_EQ(one.err, "warning: /dev/\\x1B[2Jx does not exist now; COM5 will work once it does\n");
  // An exchange on the port the map names: why it cannot be opened, alone
  // and in a batch's summary.
  const CliRun read = Cli({"read", "--port", "COM4"});
  EXPECT_EQ(read.code, kExitUsage);
  EXPECT_EQ(read.err.find_first_of("\x1B\a"), std::string::npos) << read.err;
  EXPECT_TRUE(Contains(read.err, "/dev/\\x1B]0;owned\\x07")) << read.err;
  // A batch repeats each failure in its summary, and that text is escaped too.
  const CliRun batch = Cli({"read", "--port", "COM4", "--port", "COM5"});
  EXPECT_EQ(batch.err.find_first_of("\x1B\a"), std::string::npos) << batch.err;
  EXPECT_TRUE(Contains(batch.err, "  COM4 (/dev/\\x1B]0;owned\\x07): Invalid serial port! "))
      << batch.err;
}

// ModemManager advice appears only when a process named ModemManager is found under the fake proc.
// It lists only USB adapters without the ignore flag.
TEST_F(CliPortsTest, PortsNamesTheAdaptersModemManagerMayProbe) {
  // The adapter's USB device above its tty in sysfs, as the kernel shows it.
  const std::string usbDevice = m_dir / "devices/usb1/1-1";
  m_dir.Write("devices/usb1/1-1/idVendor", "0403\n");
  m_dir.Write("devices/usb1/1-1/idProduct", "6001\n");
  fs::create_directories(usbDevice + "/1-1:1.0/ttyUSB0");
  // The tty's device link points into an interface folder below the USB device that holds idVendor
  // and idProduct.
  m_dir.Link("sys/ttyUSB0/device", usbDevice + "/1-1:1.0/ttyUSB0");
  // A modem udev has told ModemManager to leave alone.
  m_dir.Link("dev/ttyACM0", m_other.SlavePath());
  // The pty's device numbers give the name of its udev data file, c<major>:<minor>.
  struct stat acm {};
  ASSERT_EQ(::stat(m_other.SlavePath().c_str(), &acm), 0);
  m_roots.udevDataDir = m_dir / "udev";
  // The udev data for ttyACM0 already sets ID_MM_DEVICE_IGNORE=1, so ttyACM0 must not be offered a
  // rule.
  m_dir.Write(
      "udev/c" + std::to_string(major(acm.st_rdev)) + ":" + std::to_string(minor(acm.st_rdev)),
      "S:serial/by-id/usb-Modem\nE:ID_MM_DEVICE_IGNORE=1\nE:ID_VENDOR=Modem\n");

  // Nothing under proc names ModemManager yet, so the section is absent.
  EXPECT_FALSE(Contains(Cli({"ports"}).out, "ModemManager")) << "it does not run yet";

  // A process whose comm file reads ModemManager is how the CLI sees that it runs.
  m_dir.Write("proc/812/comm", "ModemManager\n");
  const CliRun r = Cli({"ports"});
  EXPECT_EQ(r.code, kExitOk);
  EXPECT_TRUE(Contains(
      r.out,
      "\nModemManager (PID 812) runs. It opens USB serial devices when they are plugged in and "
      "sends them AT commands,\nwhich holds the port for a while and puts bytes on the "
      "configuration link. It may probe:\n  " +
          Dev("ttyUSB0") +
          "  ATTRS{idVendor}==\"0403\", ATTRS{idProduct}==\"6001\", "
          "ENV{ID_MM_DEVICE_IGNORE}=\"1\"\nTo make it leave an adapter alone, put its rule into "
          "/etc/udev/rules.d/70-corvane.rules,\nthen run 'sudo udevadm control --reload' and plug "
          "the adapter in again.\n"))
      << r.out;
  EXPECT_FALSE(Contains(r.out, "  " + Dev("ttyACM0") + "  ATTRS")) << r.out;
  // ttyS0 is not a USB device, so it gets no rule either.
  EXPECT_FALSE(Contains(r.out, "  " + Dev("ttyS0") + "  ATTRS")) << r.out;

  // Without the USB numbers, the rule names the tty.
  fs::remove(m_dir / "sys/ttyUSB0/device");
  EXPECT_TRUE(Contains(Cli({"ports"}).out, "  " + Dev("ttyUSB0") +
                                               "  KERNEL==\"ttyUSB0\", "
                                               "ENV{ID_MM_DEVICE_IGNORE}=\"1\"\n"));
}

TEST_F(CliPortsTest, PortsSaysWhenThereIsNothing) {
  // All four roots point at a folder that does not exist, so nothing at all is found.
  const DeviceRoots empty{m_dir / "none", m_dir / "none", m_dir / "none", m_dir / "none"};
  const CliRun r = test::RunCliWith({"ports"}, {&m_map, empty});
  EXPECT_EQ(r.code, kExitOk);
  EXPECT_TRUE(Contains(r.out, "Serial devices:\n  none found (no " + (m_dir / "none") +
                                  "/ttyS* with a UART behind it, no ttyUSB*, no ttyACM*)\n"))
      << r.out;
  EXPECT_TRUE(Contains(r.out, "none (no USB serial device plugged in)")) << r.out;
  // Without a port map the COM list still shows where each name goes.
  const CliRun unmapped = test::RunCliWith({"ports"}, {nullptr, empty});
  EXPECT_TRUE(Contains(unmapped.out, "COM ports (CORVANE_COMn, else the port map, else"))
      << unmapped.out;
}

}  // namespace
}  // namespace corvane
