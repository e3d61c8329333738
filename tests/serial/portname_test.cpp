/*
 * Tests how serial port names are read and resolved: parsing COM-style names into numbers,
 * building a COM device name from a zero-based index, and resolving a name to a device on Linux
 * and on Windows. On Linux the order is the name's own CORVANE_COMn variable, then the port map
 * callback, then /dev/ttyS(n-1), and anything that is not a COM name is taken as a path. On
 * Windows a COM name becomes the system's own \\.\COMn device. Case structs drive parameterized
 * suites, and each has a PrintTo so failures show the name.
 */
#include "portname.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "scopedenv.h"

namespace corvane {
namespace {

using test::ScopedEnv;

// One name and the COM number ParseComName should find, or nullopt when the name is not a COM name
// at all.
struct ParseCase {
  const char* name;
  std::optional<int> number;
};

// Googletest calls this to print the parameter in failure messages; the quotes make an empty name
// visible.
void PrintTo(const ParseCase& c, std::ostream* out) {
  *out << '"' << c.name << '"';
}

class ParseComNameTest : public testing::TestWithParam<ParseCase> {};

TEST_P(ParseComNameTest, FindsTheComNumber) {
  const ParseCase& c = GetParam();
  EXPECT_EQ(ParseComName(c.name), c.number) << '"' << c.name << '"';
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ParseComNameTest,
    testing::Values(ParseCase{R"(\\.\COM1)", 1}, ParseCase{R"(\\.\COM8)", 8},
                    ParseCase{R"(\\.\COM12)", 12}, ParseCase{"COM3", 3}, ParseCase{"com3", 3},
                    ParseCase{R"(\\.\cOm4)", 4}, ParseCase{R"(\\.\COM0)", 0},
                    ParseCase{R"(\\.\COM-1)", -1}, ParseCase{"COM03", 3},
                    // not port names
                    ParseCase{"", std::nullopt}, ParseCase{"COM", std::nullopt},
                    ParseCase{R"(\\.\COM)", std::nullopt}, ParseCase{"COM3x", std::nullopt},
                    ParseCase{"COM 3", std::nullopt}, ParseCase{"COM+3", std::nullopt},
                    ParseCase{R"(\\.\LPT1)", std::nullopt}, ParseCase{"/dev/ttyS0", std::nullopt},
                    ParseCase{"/dev/COM3", std::nullopt}, ParseCase{R"(\\?\COM3)", std::nullopt},
                    ParseCase{"COM99999999999", std::nullopt}));

// The index is zero-based, so 7 gives COM8 and -1 gives COM0; the loop checks that parsing the
// built name returns index + 1 for indexes 0 to 7.
TEST(ComDeviceName, NamesPortIndexPlusOne) {
  EXPECT_EQ(ComDeviceName(0), R"(\\.\COM1)");
  EXPECT_EQ(ComDeviceName(7), R"(\\.\COM8)");
  EXPECT_EQ(ComDeviceName(-1), R"(\\.\COM0)");
  for (int index = 0; index < 8; ++index) EXPECT_EQ(ParseComName(ComDeviceName(index)), index + 1);
}

// An empty environment or mapped string is treated like an unset one: resolution falls through to
// the next source.
struct ResolveCase {
  const char* name;
  const char* environment;  // CORVANE_COMn of the row's number; null: unset
  const char* mapped;       // the port map's entry for any number; null: unmapped
  const char* device;
  PortSource source;
  int comNumber;
};

void PrintTo(const ResolveCase& c, std::ostream* out) {
  *out << '"' << c.name << "\" env " << (c.environment ? c.environment : "unset") << " map "
       << (c.mapped ? c.mapped : "unset");
}

class ResolvePortNameTest : public testing::TestWithParam<ResolveCase> {
 protected:
  // No stray CORVANE_COMn of the machine running the tests may leak in.
  ResolvePortNameTest() {
    // Clears CORVANE_COM-1 through CORVANE_COM12, every number the cases use; the ScopedEnv
    // objects live as long as the fixture.
    for (int n = -1; n <= 12; ++n) {
      m_cleared.push_back(std::make_unique<ScopedEnv>("CORVANE_COM" + std::to_string(n), nullptr));
    }
  }

 private:
  std::vector<std::unique_ptr<ScopedEnv>> m_cleared;
};

TEST_P(ResolvePortNameTest, TranslatesTheName) {
  const ResolveCase& c = GetParam();
  const std::optional<int> number = ParseComName(c.name);
  // Set only for the row's own number, and only when the name parses and the row gives a value.
  std::optional<ScopedEnv> environment;
  if (number && c.environment != nullptr) {
    environment.emplace("CORVANE_COM" + std::to_string(*number), c.environment);
  }
  // Records every number the port map is asked for, so the check below can fail if the map is
  // queried for any other port; not being asked at all also passes.
  std::vector<int> asked;
  const PortMapLookup portMap = [&](int n) -> std::optional<std::string> {
    asked.push_back(n);
    if (c.mapped == nullptr) return std::nullopt;
    return c.mapped;
  };

  const ResolvedPort port = ResolvePortName(c.name, portMap);

  EXPECT_EQ(port.device, c.device) << c.name;
  EXPECT_EQ(port.source, c.source) << c.name;
  EXPECT_EQ(port.comNumber, c.comNumber) << c.name;
  for (int n : asked) EXPECT_EQ(n, c.comNumber) << "port map asked for the wrong port";
}

// Stands for null in the case table, which reads better than nullptr.
constexpr const char* kUnset = nullptr;

// Defaults are COMn to /dev/ttyS(n-1), so COM3 becomes /dev/ttyS2. Rows that are taken as a path
// expect comNumber 0, while COM0 and COM-1 keep their number with NoPort.
INSTANTIATE_TEST_SUITE_P(
    Cases, ResolvePortNameTest,
    testing::Values(
        // the environment wins over the map, the map over the default
        ResolveCase{R"(\\.\COM3)", "/dev/pts/9", "/dev/ttyUSB0", "/dev/pts/9",
                    PortSource::Environment, 3},
        ResolveCase{R"(\\.\COM3)", kUnset, "/dev/ttyUSB0", "/dev/ttyUSB0", PortSource::PortMap, 3},
        ResolveCase{R"(\\.\COM3)", "", "/dev/ttyUSB0", "/dev/ttyUSB0", PortSource::PortMap, 3},
        ResolveCase{R"(\\.\COM3)", kUnset, kUnset, "/dev/ttyS2", PortSource::Default, 3},
        ResolveCase{R"(\\.\COM3)", kUnset, "", "/dev/ttyS2", PortSource::Default, 3},
        ResolveCase{R"(\\.\COM1)", kUnset, kUnset, "/dev/ttyS0", PortSource::Default, 1},
        ResolveCase{R"(\\.\COM8)", "", kUnset, "/dev/ttyS7", PortSource::Default, 8},
        // the map holds COM1 to COM8 only
        ResolveCase{R"(\\.\COM12)", kUnset, "/dev/ttyUSB0", "/dev/ttyS11", PortSource::Default, 12},
        ResolveCase{R"(\\.\COM12)", "/dev/ttyACM0", kUnset, "/dev/ttyACM0", PortSource::Environment,
                    12},
        // case and prefix do not matter
        ResolveCase{"com2", kUnset, kUnset, "/dev/ttyS1", PortSource::Default, 2},
        ResolveCase{R"(\\.\cOm4)", "/dev/pts/4", kUnset, "/dev/pts/4", PortSource::Environment, 4},
        // COM0 and below name no port, whatever is configured
        ResolveCase{R"(\\.\COM0)", "/dev/pts/0", "/dev/ttyUSB0", "", PortSource::NoPort, 0},
        ResolveCase{R"(\\.\COM-1)", kUnset, "/dev/ttyUSB0", "", PortSource::NoPort, -1},
        // anything else is a path, taken as it is
        ResolveCase{"/dev/ttyUSB0", kUnset, "/dev/ttyS5", "/dev/ttyUSB0", PortSource::Path, 0},
        ResolveCase{"/dev/COM3", kUnset, kUnset, "/dev/COM3", PortSource::Path, 0},
        ResolveCase{"COM3x", kUnset, kUnset, "COM3x", PortSource::Path, 0},
        ResolveCase{"", kUnset, kUnset, "", PortSource::Path, 0}));

// The overload without a map resolves from the environment and the default; COM5 becomes
// /dev/ttyS4.
TEST(ResolvePortName, WorksWithoutPortMap) {
  ScopedEnv cleared("CORVANE_COM5", nullptr);
  const ResolvedPort port = ResolvePortName(R"(\\.\COM5)");
  EXPECT_EQ(port.device, "/dev/ttyS4");
  EXPECT_EQ(port.source, PortSource::Default);
}

// Only the variable for the name's own number is read: setting CORVANE_COM4 leaves COM5 on its
// default.
TEST(ResolvePortName, ReadsTheVariableOfItsOwnPort) {
  ScopedEnv other("CORVANE_COM4", "/dev/pts/4");
  ScopedEnv own("CORVANE_COM5", nullptr);
  EXPECT_EQ(ResolvePortName(R"(\\.\COM5)").device, "/dev/ttyS4");
  EXPECT_EQ(ResolvePortName(R"(\\.\COM4)").device, "/dev/pts/4");
}

struct WindowsCase {
  const char* name;
  const char* device;  // "" for no port
  PortSource source;
  int comNumber;
};

class ResolveWindowsPortNameTest : public testing::TestWithParam<WindowsCase> {};

// The environment and the port map are Linux's: on Windows a set variable
// changes nothing.
TEST_P(ResolveWindowsPortNameTest, NamesTheSystemsOwnComDevice) {
  // Setting CORVANE_COM5 to a Linux path shows that the Windows resolution ignores it: the COM5
  // rows still expect \\.\COM5.
  const WindowsCase& c = GetParam();
  ScopedEnv variable("CORVANE_COM5", "/dev/pts/9");
  const ResolvedPort port = ResolveWindowsPortName(c.name);
  EXPECT_EQ(port.device, c.device) << c.name;
  EXPECT_EQ(port.source, c.source) << c.name;
  EXPECT_EQ(port.comNumber, c.comNumber) << c.name;
}

// Numbers 1 to 256 map to an upper-case \\.\COMn. COM257, COM0 and COM-1 give NoPort but keep
// their number, and anything that is not a COM name gives NoPort with number 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, ResolveWindowsPortNameTest,
    testing::Values(WindowsCase{"COM1", R"(\\.\COM1)", PortSource::Windows, 1},
                    WindowsCase{"com5", R"(\\.\COM5)", PortSource::Windows, 5},
                    WindowsCase{R"(\\.\COM5)", R"(\\.\COM5)", PortSource::Windows, 5},
                    WindowsCase{R"(\\.\cOm12)", R"(\\.\COM12)", PortSource::Windows, 12},
                    WindowsCase{"COM256", R"(\\.\COM256)", PortSource::Windows, 256},
                    // beyond what Windows numbers
                    WindowsCase{"COM257", "", PortSource::NoPort, 257},
                    WindowsCase{"COM0", "", PortSource::NoPort, 0},
                    WindowsCase{R"(\\.\COM-1)", "", PortSource::NoPort, -1},
                    // no device paths, other device names or typos
                    WindowsCase{"/dev/ttyS0", "", PortSource::NoPort, 0},
                    WindowsCase{R"(\\.\CNCA0)", "", PortSource::NoPort, 0},
                    WindowsCase{"COM3x", "", PortSource::NoPort, 0},
                    WindowsCase{"", "", PortSource::NoPort, 0}));

}  // namespace
}  // namespace corvane
