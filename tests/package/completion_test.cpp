// corvane-cli's bash completion (res/linux/corvane-cli.bash-completion),
// run in bash as on Tab, against a made-up machine: its serial devices and
// a folder of configuration files.
#include "completion.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <ostream>

// QString lives in the global namespace, so this PrintTo is found there and makes gtest show
// failing values as quoted text.
void PrintTo(const QString& text, std::ostream* os) {
  *os << '"' << text.toStdString() << '"';
}

namespace corvane {
namespace {

using test::Complete;
using test::CompletionRun;

// The completion file's path, set at build time.
const QString kCompletionFile = QStringLiteral(CORVANE_COMPLETION_FILE);

// These eight names are offered for --port even on a machine with no serial devices.
const QStringList kComNames = {"COM1", "COM2", "COM3", "COM4", "COM5", "COM6", "COM7", "COM8"};
// SetUp makes this path a link to ttyUSB0 under the test root.
const QString kById =
    QStringLiteral("/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A10K1234-if00-port0");
// ttyS0 has a UART and ttyS2 says nothing either way; ttyS1 is one of the
// kernel's placeholders, ttyAMA0 and null are not serial adapters the
// completion offers.
const QStringList kDevices = {kById, "/dev/ttyACM0", "/dev/ttyS0", "/dev/ttyS2", "/dev/ttyUSB0"};

// Complete sorts what bash offers, so expected lists are sorted the same way before comparing.
QStringList Sorted(QStringList list) {
  list.sort();
  return list;
}

bool WriteFile(const QString& path, const QByteArray& content) {
  // Creates the parent folders first; QFileInfo(path).path() is the folder part.
  if (!QDir().mkpath(QFileInfo(path).path())) return false;
  QFile file(path);
  // A short write counts as failure.
  return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
}

class CompletionTest : public ::testing::Test {
 protected:
  // Builds the made-up machine under m_root: device nodes as empty files, sysfs UART types, the
  // by-id link and a folder of configuration files.
  void SetUp() override {
    ASSERT_TRUE(m_root.isValid());
    for (const char* device : {"ttyS0", "ttyS1", "ttyS2", "ttyUSB0", "ttyACM0", "ttyAMA0", "null"})
      ASSERT_TRUE(WriteFile(Path(QStringLiteral("dev/") + QLatin1String(device)), {}));
    // sysfs: the UART type, 0 where the kernel found none.
    ASSERT_TRUE(WriteFile(Path("sys/class/tty/ttyS0/type"), "4\n"));
    // Type 0 makes ttyS1 a placeholder the completion leaves out, while ttyS2, with no type file,
    // is offered.
    ASSERT_TRUE(WriteFile(Path("sys/class/tty/ttyS1/type"), "0\n"));
    ASSERT_TRUE(QDir().mkpath(Path("dev/serial/by-id")));
    // mid(1) drops the leading slash so the link lands under the root; its relative target
    // ../../ttyUSB0 resolves to the root's dev/ttyUSB0.
    ASSERT_TRUE(QFile::link(QStringLiteral("../../ttyUSB0"), Path(kById.mid(1))));
    for (const char* file : {"line3.ini", "line4.ini", "notes.txt"})
      ASSERT_TRUE(WriteFile(Path(QStringLiteral("configs/") + QLatin1String(file)), "[CORVANE]\n"));
  }

  QString Path(const QString& relative) const { return m_root.filePath(relative); }

  // A null deviceRoot, the default, means the test root; the offered list is returned even when
  // the run failed, after a non-fatal check.
  QStringList Offered(const QStringList& words, const QString& deviceRoot = {}) const {
    const CompletionRun run =
        Complete(kCompletionFile, deviceRoot.isNull() ? m_root.path() : deviceRoot, words);
    EXPECT_TRUE(run.ok) << run.failure.toStdString();
    return run.offered;
  }

  QTemporaryDir m_root;
};

// One completion attempt and the candidates it must give, in any order.
struct Case {
  const char* what;
  QStringList words;  // after "corvane-cli"; the last one is being completed
  QStringList offered;
};

TEST_F(CompletionTest, OffersWhatTheCommandLineTakesAtEachPlace) {
  const QStringList commands = {"btr", "commission", "decode", "default", "encode", "filter",
                                "map", "ports",      "probe",  "read",    "write"};
  // Every COM name followed by every device the completion offers; Sorted puts them in bash's
  // order.
  const QStringList ports = kComNames + kDevices;
  const Case cases[] = {
      {"a command", {""}, commands},
      {"a command by its start", {"de"}, {"decode", "default"}},
      {"the command after options and their values",
       {"--port", "COM2", "--trace", "wr"},
       {"write"}},
      {"before the command, the options of every command",
       {"-"},
       {"--accept", "--all", "--base", "--clear", "--count", "--frame", "--help",
        "--include-present", "--jobs", "--mode", "--model", "--port", "--probe", "--rate",
        "--report", "--strict", "--trace", "--verify", "--watch"}},
      {"read's options",
       {"read", "-"},
       {"--help", "--jobs", "--model", "--port", "--probe", "--trace"}},
      {"read's options where it takes no argument",
       {"read", ""},
       {"--help", "--jobs", "--model", "--port", "--probe", "--trace"}},
      {"write's options after its file",
       {"write", "line3.ini", "--"},
       {"--base", "--help", "--jobs", "--model", "--port", "--probe", "--strict", "--trace",
        "--verify"}},
      {"probe's options", {"probe", "--"}, {"--help", "--jobs", "--model", "--port", "--trace"}},
      {"btr's options", {"btr", "--"}, {"--all", "--help", "--rate"}},
      {"map's options", {"map", "COM1", "--"}, {"--clear", "--help"}},
      {"filter's options",
       {"filter", "ids.ini", "--"},
       {"--accept", "--frame", "--help", "--mode"}},
      {"filter's options between its identifiers",
       {"filter", "ids.ini", "123", ""},
       {"--accept", "--frame", "--help", "--mode"}},
      {"a command that takes only --help", {"ports", "-"}, {"--help"}},
      {"--port: COM names and serial devices", {"--port", ""}, ports},
      {"--port after the command", {"read", "--port", "C"}, kComNames},
      {"--port by a device's start", {"write", "x.ini", "--port", "/dev/ttyU"}, {"/dev/ttyUSB0"}},
      {"--port: stable names", {"--port", "/dev/serial/"}, {kById}},
      {"--model", {"probe", "--model", ""}, {"A", "B"}},
      {"--frame", {"filter", "--accept", "100-1FF", "--frame", ""}, {"ext", "std"}},
      {"--mode", {"filter", "--mode", "d"}, {"dual"}},
      {"--base", {"write", "x.ini", "--base", ""}, {"factory"}},
      {"--rate takes free text", {"btr", "--rate", ""}, {}},
      {"--jobs takes a number", {"read", "--jobs", ""}, {}},
      {"commission's options",
       {"commission", "line3.ini", "--"},
       {"--base", "--count", "--help", "--include-present", "--model", "--report", "--strict",
        "--watch"}},
      {"--count takes a number", {"commission", "--count", ""}, {}},
      {"--accept takes free text", {"filter", "--accept", ""}, {}},
      {"decode's hex is free text, then its options", {"decode", "01", "-"}, {"--help"}},
      {"map: a COM name", {"map", ""}, kComNames},
      {"map COMn: a device", {"map", "COM2", ""}, kDevices},
      {"map COMn: a device by its start", {"map", "COM2", "/dev/ttyA"}, {"/dev/ttyACM0"}},
      {"nothing for an unknown command's arguments", {"frobnicate", "x"}, {}},
  };
  for (const Case& c : cases) {
    // Each failure names its case, and the message adds the words completed.
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Offered(c.words), Sorted(c.offered)) << c.words.join(' ').toStdString();
  }
}

TEST_F(CompletionTest, OffersFilesForTheConfigurationFile) {
  // The trailing slash makes bash list the folder's contents.
  const QString folder = Path("configs") + QLatin1Char('/');
  // Each case's prefix decides which files match: "li" and "line" match only the two .ini files,
  // and "n" matches only notes.txt.
  const QStringList ini = {folder + "line3.ini", folder + "line4.ini"};
  const QStringList all = ini + QStringList{folder + "notes.txt"};
  const Case cases[] = {
      {"write FILE", {"write", folder + "li"}, ini},
      {"write FILE after options", {"--port", "COM1", "write", folder}, all},
      {"encode FILE", {"encode", folder + "line"}, ini},
      {"filter FILE", {"filter", folder + "n"}, {folder + "notes.txt"}},
      {"commission FILE", {"commission", folder + "li"}, ini},
      {"commission --report FILE",
       {"commission", "--report", folder + "n"},
       {folder + "notes.txt"}},
      {"commission --watch: folders only",
       {"commission", "--watch", Path("con")},
       {Path("configs")}},
      {"not as write's second word", {"write", folder + "line3.ini", folder}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Offered(c.words), Sorted(c.offered));
  }
}

TEST_F(CompletionTest, WithoutSerialDevicesOffersTheComNamesAlone) {
  // No /dev/serial, no adapter: no unmatched pattern such as /dev/ttyUSB*
  // may slip through as a candidate.
  QTemporaryDir bare;
  ASSERT_TRUE(bare.isValid());
  EXPECT_EQ(Offered({"--port", ""}, bare.path()), kComNames);
  // With no devices, map's device word gets nothing: no unmatched glob comes back as a candidate.
  EXPECT_EQ(Offered({"map", "COM1", ""}, bare.path()), QStringList());
}

}  // namespace
}  // namespace corvane
