// The window's files and corvane-cli's, both ways round, end to end: each
// converter is a torvik-sim on a real pseudo-terminal, and what counts is
// the write request each one received (its --trace).
//
// - Saved in the window, written with `corvane-cli write`: the converter
//   gets the block that a Write in the window sends.
// - Printed by `corvane-cli read`, opened in the window and written: the
//   converter gets the block that `corvane-cli write` sends for that file,
//   which is the block read; and the window saves that file byte for byte.
#include <gtest/gtest.h>

#include <QTabWidget>

#include "backgroundprocess.h"
#include "windowtesting.h"

namespace corvane::test {
namespace {

using namespace std::chrono_literals;

class FilesWithCliTest : public WindowFixture {
 protected:
  // A converter of its own for the command line; its trace kept.
  SimProcess& StartOther(const std::vector<std::string>& args) {
    others.push_back(std::make_unique<SimProcess>());
    std::vector<std::string> traced = args;
    traced.push_back("--trace");
    EXPECT_TRUE(others.back()->Start(traced, /*captureStderr=*/true)) << others.back()->Error();
    return *others.back();
  }

  // Runs corvane-cli as a user would; standard output goes to `output`
  // when one is named. Its exit status, with what it printed otherwise.
  int Cli(const std::string& arguments, const QString& output = {}) {
    std::string command = std::string("exec '") + CORVANE_CLI_PATH + "' " + arguments;
    if (!output.isEmpty()) command += " > '" + output.toStdString() + "'";
    BackgroundProcess cli;
    EXPECT_TRUE(cli.Start({"/bin/sh", "-c", command})) << cli.Error();
    const std::optional<int> status = cli.WaitForExit(60s);
    cliOutput = cli.Output();
    return status.value_or(-1);
  }

  QString FilePath(const char* name) const { return dir.filePath(QLatin1String(name)); }

  void ConnectWindow(Build build) {
    StartConverter({"--model", "A"});
    Open(build);
    Connect();
    ASSERT_TRUE(sheet->Port().IsOpen());
  }

  std::string WindowWrite() {
    boxes.texts.clear();
    sheet->OnWrite();
    EXPECT_EQ(boxes.texts.size(), 1u);
    const std::vector<std::string> writes = WriteRequests(sim.Stderr());
    return writes.empty() ? std::string("no write") : writes.back();
  }

  static std::string OnlyWrite(const SimProcess& converter) {
    const std::vector<std::string> writes = WriteRequests(converter.Stderr());
    EXPECT_EQ(writes.size(), 1u) << converter.Stderr();
    return writes.empty() ? std::string("no write") : writes.back();
  }

  std::vector<std::unique_ptr<SimProcess>> others;
  std::string cliOutput;
};

class FilesWithCliByBuild : public FilesWithCliTest, public testing::WithParamInterface<Build> {};

TEST_F(FilesWithCliTest, SavedInTheWindowWrittenByTheCliGivesTheWindowsBlock) {
  ConnectWindow(Build::English);
  // Values that only a file which keeps them exactly reproduces: a dual
  // filter typed loosely, an identifier the window reads its own way, a
  // frame gap beyond its byte, a parity.
  QWidget& can = sheet->CanPage();
  List(can, "frameTypeList").setCurrentIndex(1);
  List(can, "filterModeList").setCurrentIndex(0);
  sheet->CanPage().ApplyControlRules();
  Field(can, "acptCodeLeftEdit").setText(QStringLiteral("7ff"));
  Field(can, "acptCodeRightEdit").setText(QStringLiteral("1 2"));
  Field(can, "acptMaskLeftEdit").setText(QStringLiteral("0 f"));
  Field(can, "acptMaskRightEdit").setText(QStringLiteral("f000"));
  Field(can, "idEdit").setText(QStringLiteral("1fff"));
  List(sheet->TranPage(), "modeList").setCurrentIndex(1);
  sheet->TranPage().ApplyControlRules();
  Field(sheet->TranPage(), "intervalEdit").setText(QStringLiteral("300"));
  List(sheet->SerialPage(), "parityList").setCurrentIndex(3);

  const QString saved = FilePath("saved.ini");
  fileDialogs.answers.push_back(saved);
  sheet->OnSaveConfig();
  ASSERT_TRUE(boxes.texts.empty()) << boxes.texts.front().toStdString();
  // The window asks before it sends what the converter cannot hold as
  // shown; written anyway.
  boxes.answers = {Answer::Keep};
  const std::string windowWrite = WindowWrite();
  ASSERT_EQ(boxes.questions.size(), 1u);
  for (const char* shown : {"TranSpace=300", "CanAcptCodeLeft=7ff", "CanID=1fff"})
    EXPECT_TRUE(boxes.questions[0].text.contains(QLatin1String(shown))) << shown;

  const SimProcess& other = StartOther({"--model", "A"});
  EXPECT_EQ(Cli("write '" + saved.toStdString() + "' --port " + other.PtyPath()), 0) << cliOutput;
  EXPECT_EQ(OnlyWrite(other), windowWrite);
  // The gap the block cannot carry is the one warning.
  EXPECT_NE(cliOutput.find("TranSpace=300 does not fit its byte"), std::string::npos) << cliOutput;
}

TEST_P(FilesWithCliByBuild, ReadByTheCliOpenedAndWrittenInTheWindowGivesTheCliBlock) {
  const Build build = GetParam();
  // Dual filter, extended frames, a Custom bit rate: every byte other than
  // the factory's.
  const std::string block =
      "01 08 01 02 00 00 14 00 12 34 56 78 00 00 00 FF 02 01 05 01 01 80 FF FF FF F8 04 02";
  const SimProcess& source = StartOther({"--model", "A", "--block", block});
  const QString read = FilePath("read.ini");
  ASSERT_EQ(Cli("read --port " + source.PtyPath(), read), 0) << cliOutput;

  ConnectWindow(build);
  fileDialogs.answers.push_back(read);
  sheet->OnOpenConfig();
  ASSERT_TRUE(boxes.texts.empty()) << boxes.texts.front().toStdString();
  const std::string windowWrite = WindowWrite();
  // A file read from a converter holds what the converter can hold.
  EXPECT_TRUE(boxes.questions.empty()) << boxes.questions.front().text.toStdString();

  const SimProcess& other = StartOther({"--model", "A"});
  EXPECT_EQ(Cli("write '" + read.toStdString() + "' --port " + other.PtyPath()), 0) << cliOutput;
  EXPECT_EQ(OnlyWrite(other), windowWrite);
  EXPECT_NE(windowWrite.find(block), std::string::npos) << windowWrite;

  // The window's file of the same record is read's, byte for byte.
  const QString saved = FilePath("saved.ini");
  fileDialogs.answers.push_back(saved);
  sheet->OnSaveConfig();
  QFile readFile(read), savedFile(saved);
  ASSERT_TRUE(readFile.open(QIODevice::ReadOnly));
  ASSERT_TRUE(savedFile.open(QIODevice::ReadOnly));
  EXPECT_EQ(savedFile.readAll(), readFile.readAll());
}

INSTANTIATE_TEST_SUITE_P(Builds, FilesWithCliByBuild,
                         testing::Values(Build::English, Build::Chinese), BuildName);

}  // namespace
}  // namespace corvane::test
