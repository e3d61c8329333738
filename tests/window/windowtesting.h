// What the window's end-to-end tests share: a recording message-box seam, a
// window over a simulated converter on a real pseudo-terminal named COM1,
// and a profile file in a temporary directory.
#pragma once

#include <gtest/gtest.h>

#include <QByteArray>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTranslator>
#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "canpage.h"
#include "childwidget.h"
#include "chinesecatalogue.h"
#include "corvanesheet.h"
#include "devicebar.h"
#include "filedialogs.h"
#include "messageboxes.h"
#include "parameterblock.h"
#include "portmap.h"
#include "profilestore.h"
#include "serialpage.h"
#include "simprocess.h"
#include "tranpage.h"

namespace corvane::test {

using Clock = std::chrono::steady_clock;

// Records every box with the moment it was shown; `onShow` lets a test look
// at the window while the box would be up. Questions are recorded apart and
// answered with `answers`, front first, then with Discard: a test that does
// not look at the close question closes the window as before.
class RecordingBoxes final : public MessageBoxes {
 public:
  std::vector<QString> texts;
  std::vector<QString> captions;
  std::vector<MessageIcon> icons;
  std::vector<Clock::time_point> shownAt;
  std::function<void()> onShow;
  std::vector<Question> questions;
  std::deque<Answer> answers;
  std::function<void()> onAsk;

 protected:
  void Present(const QString& caption, const QString& text, MessageIcon icon, QWidget*) override {
    texts.push_back(text);
    captions.push_back(caption);
    icons.push_back(icon);
    shownAt.push_back(Clock::now());
    if (onShow) onShow();
  }
  Answer PresentQuestion(const Question& question, QWidget*) override {
    questions.push_back(question);
    if (onAsk) onAsk();
    if (answers.empty()) return Answer::Discard;
    const Answer answer = answers.front();
    answers.pop_front();
    return answer;
  }
};

// Answers the window's file dialogs with the paths queued in `answers`, an
// empty one or none as a cancel, and records what each was asked. `onAsk`
// lets a test act while the dialog would be up.
class ScriptedFileDialogs final : public FileDialogs {
 public:
  struct Asked {
    FileChoice choice;
    QString folder;
  };
  std::vector<Asked> asked;
  std::deque<QString> answers;
  std::function<void()> onAsk;

 protected:
  QString Choose(FileChoice choice, const QString& folder, QWidget*) override {
    asked.push_back({choice, folder});
    if (onAsk) onAsk();
    if (answers.empty()) return {};
    const QString answer = answers.front();
    answers.pop_front();
    return answer;
  }
};

// The write requests in a simulator's --trace, each as its frame's bytes
// ("F7 F8 01 1C ... 09"), oldest first.
inline std::vector<std::string> WriteRequests(const std::string& trace) {
  std::vector<std::string> frames;
  std::istringstream lines(trace);
  for (std::string line; std::getline(lines, line);) {
    const std::size_t start = line.find("rx F7 F8 01 1C");
    const std::size_t end = line.find(" (write)");
    if (start != std::string::npos && end != std::string::npos)
      frames.push_back(line.substr(start + 3, end - start - 3));
  }
  return frames;
}

inline std::string BlockHex(const ConverterConfig& c) {
  std::string hex;
  for (std::uint8_t b : EncodeParameterBlock(c)) {
    char two[4];
    std::snprintf(two, sizeof two, "%02X ", b);
    hex += two;
  }
  return hex;
}

// A converter's values unlike the factory's on every page: a Custom bit
// rate, extended frames, a mask of its own, Transparent with ID.
inline ConverterConfig SimulatedConverterValues() {
  ConverterConfig c = FactoryConfig(Build::English);
  c.SerialBaudrate = 9;
  c.SerialParity = 1;
  c.CanBaudrate = 0;
  c.CanBTR0 = "4F";
  c.CanBTR1 = "2E";
  c.CanFrameType = 1;
  c.CanID = "00 00 01 23";
  c.CanAcptMask = "00 00 00 FF";
  c.TranMode = 1;
  c.TranSpace = 7;
  return c;
}

// The window of one build over a profile in a fresh directory, COM1 being
// whatever simulator the test started last.
class WindowFixture : public testing::Test {
 protected:
  void TearDown() override {
    sheet.reset();
    chineseCatalogue.reset();
    qunsetenv("CORVANE_COM1");
  }

  // Starts a simulator with `args` (trace kept) and names its terminal COM1.
  void StartConverter(std::vector<std::string> args, test::SimProcess& process) {
    args.push_back("--trace");
    ASSERT_TRUE(process.Start(args, /*captureStderr=*/true)) << process.Error();
    qputenv("CORVANE_COM1", QByteArray::fromStdString(process.PtyPath()));
  }
  void StartConverter(std::vector<std::string> args) { StartConverter(std::move(args), sim); }

  // With `withPortMap` the window looks COM names up in the profile file's
  // [Ports] section, as the program does.
  void Open(Build build, bool withPortMap = false) {
    if (build == Build::Chinese && !chineseCatalogue) chineseCatalogue.emplace();
    sheet = std::make_unique<CCORVANESheet>(
        build, *seam, profile, withPortMap ? MakePortMapLookup(portMap) : PortMapLookup{});
    // Never a real file dialog that nobody answers.
    sheet->SetFileDialogs(*fileSeam);
    sheet->show();
  }

  void Click(QPushButton& button) { QTest::mouseClick(&button, Qt::LeftButton); }
  void Connect() { Click(sheet->DeviceBar().ConnectButton()); }

  // The record as the controls show it now.
  ConverterConfig Shown() {
    sheet->DeviceBar().UpdateData(true);
    sheet->TranPage().UpdateData(true);
    sheet->SerialPage().UpdateData(true);
    sheet->CanPage().UpdateData(true);
    return sheet->Config();
  }

  QByteArray ProfileBytes() const {
    QFile file(profilePath);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }

  // Writes the profile file as a hand edit (or a broken program) would.
  void PlantProfile(const QByteArray& contents) const {
    ASSERT_TRUE(QDir().mkpath(QFileInfo(profilePath).absolutePath()));
    QFile file(profilePath);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(file.write(contents), contents.size());
  }

  // How many frames of one kind the simulator has received.
  int Requests(const std::string& frame) const { return CountInTrace(sim.Stderr(), frame); }

  // The window's push buttons, each with the name a test reports it by.
  struct NamedButton {
    const char* name;
    QPushButton* button;
  };
  std::vector<NamedButton> Buttons() const {
    return {{"Read", &sheet->ReadButton()},
            {"Write", &sheet->WriteButton()},
            {"Default", &sheet->DefaultButton()},
            {"Connect", &sheet->DeviceBar().ConnectButton()}};
  }

  QLineEdit& Field(QWidget& page, const char* name) const { return Child<QLineEdit>(page, name); }
  QComboBox& List(QWidget& page, const char* name) const { return Child<QComboBox>(page, name); }

  QTemporaryDir dir;
  QString profilePath = dir.filePath(QStringLiteral("CORVANE/CORVANE.conf"));
  ProfileStore profile{profilePath};
  PortMap portMap{profilePath};
  RecordingBoxes boxes;
  // The boxes the window shows through; the recording ones unless a test
  // shows real boxes.
  MessageBoxes* seam = &boxes;
  ScriptedFileDialogs fileDialogs;
  // The file dialogs the window asks with; the scripted ones unless a test
  // shows real dialogs.
  FileDialogs* fileSeam = &fileDialogs;
  test::SimProcess sim;
  std::optional<ScopedChineseCatalogue> chineseCatalogue;  // for the Chinese build
  std::unique_ptr<CCORVANESheet> sheet;
};

// Keyboard tests run in each build, with the focus moved by a click and by
// Tab.
enum class Focus { Click, Tab };

struct KeyCase {
  Build build;
  Focus focus;
};

inline std::string KeyCaseName(const testing::TestParamInfo<KeyCase>& info) {
  return std::string(info.param.build == Build::English ? "English" : "Chinese") +
         (info.param.focus == Focus::Click ? "ByClick" : "ByTab");
}

inline const auto kKeyCases =
    testing::Values(KeyCase{Build::English, Focus::Click}, KeyCase{Build::English, Focus::Tab},
                    KeyCase{Build::Chinese, Focus::Click}, KeyCase{Build::Chinese, Focus::Tab});

inline std::string BuildName(const testing::TestParamInfo<Build>& info) {
  return info.param == Build::English ? "English" : "Chinese";
}

inline QString ReadSucceeded(Build build) {
  return build == Build::English ? QStringLiteral("Read Configration Successfully!")
                                 : QStringLiteral("读配置成功！");
}

}  // namespace corvane::test
