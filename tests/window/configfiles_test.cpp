// Configuration files in the window, offscreen with the file dialog and
// the boxes behind their seams: Save writes the pages as corvane-cli read
// prints them, Open reads a file as strictly as corvane-cli write and shows
// it on the pages, bad files change nothing, dropped files open, and the
// commands keep out of the way of the connection and of other commands.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QAction>
#include <QCheckBox>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <atomic>
#include <set>
#include <sstream>
#include <thread>

#include "configfile.h"
#include "configfilerules.h"
#include "configissuetext.h"
#include "valuefindings.h"
#include "waituntil.h"
#include "windowtesting.h"

namespace corvane::test {
namespace {

using namespace std::chrono_literals;

class ConfigFileTest : public WindowFixture {
 protected:
  // Connected to the converter above, its values read onto the pages.
  void OpenRead(Build build = Build::English) {
    StartConverter({"--model", "A", "--block", BlockHex(SimulatedConverterValues())});
    Open(build);
    Connect();
    ASSERT_TRUE(sheet->Port().IsOpen());
    sheet->OnRead();
    ASSERT_EQ(boxes.texts.size(), 1u);
    ASSERT_EQ(boxes.texts[0], ReadSucceeded(build));
    boxes.texts.clear();
    boxes.captions.clear();
    boxes.icons.clear();
  }

  QString FilePath(const QString& name) const {
    return dir.filePath(QStringLiteral("files/") + name);
  }

  QString Plant(const QString& name, const QByteArray& contents) const {
    const QString path = FilePath(name);
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        file.write(contents) != contents.size())
      ADD_FAILURE() << "cannot plant " << path.toStdString();
    return path;
  }

  static QByteArray FileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }

  // Opens `path` as the dialog's answer.
  void OpenFile(const QString& path) {
    fileDialogs.answers.push_back(path);
    sheet->OnOpenConfig();
  }
  void SaveFile(const QString& path) {
    fileDialogs.answers.push_back(path);
    sheet->OnSaveConfig();
  }

  QLineEdit& CanField(const char* name) const { return Field(sheet->CanPage(), name); }
  QLineEdit& TranField(const char* name) const { return Field(sheet->TranPage(), name); }

  // A drag of `urls` over `target`, then its drop when the drag was taken;
  // whether the drag was taken.
  bool Drop(QWidget& target, const QList<QUrl>& urls) {
    QMimeData mime;
    mime.setUrls(urls);
    mime.setText(urls.isEmpty() ? QString() : urls.front().toString());
    const QPoint at = target.rect().center();
    const Qt::DropActions offered = Qt::CopyAction | Qt::MoveAction | Qt::LinkAction;
    QDragEnterEvent enter(at, offered, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&target, &enter);
    if (!enter.isAccepted()) return false;
    EXPECT_EQ(enter.dropAction(), Qt::CopyAction) << "a move would delete the dragged file";
    QDropEvent drop(QPointF(at), offered, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&target, &drop);
    EXPECT_TRUE(drop.isAccepted());
    QTest::qWait(50);  // the file opens once the drop has ended
    return true;
  }

  // The profile's own section of the settings file; the file also keeps
  // the dialogs' last folder.
  QByteArray ProfileSection() const {
    const QByteArray all = ProfileBytes();
    const qsizetype start = all.indexOf("[CORVANE]\n");
    if (start < 0) return {};
    const qsizetype next = all.indexOf("\n[", start);
    return (next < 0 ? all.sliced(start) : all.sliced(start, next + 1 - start)).trimmed();
  }

  int WritesSeen() const { return Requests(kWriteRequestTrace); }
  int ReadsSeen() const { return Requests(kReadRequestTrace); }
};

const QString kNotOpened =
    QStringLiteral("The file was not opened; the pages keep their values.\n");

// The pages' values as `corvane-cli read` prints a record: the typed
// identifier as the bytes the window sends for it, the halves matching
// the whole code and mask, this connection's model and port.
TEST_F(ConfigFileTest, SaveWritesThePagesInTheFormatOfRead) {
  OpenRead();
  CanField("idEdit").setText(QStringLiteral("1fff"));  // the window sends 1F FF 00 00
  TranField("intervalEdit").setText(QStringLiteral("300"));
  const QString path = FilePath(QStringLiteral("site.ini"));
  QDir().mkpath(FilePath({}));
  SaveFile(path);

  EXPECT_TRUE(boxes.texts.empty()) << boxes.texts.front().toStdString();
  ASSERT_EQ(fileDialogs.asked.size(), 1u);
  EXPECT_EQ(fileDialogs.asked[0].choice, FileChoice::Save);
  EXPECT_EQ(
      QString::fromUtf8(FileBytes(path)),
      QStringLiteral(
          "[CORVANE]\nCanBaudrate=0\nCanBTR0=4F\nCanBTR1=2E\nCanFrameType=1\nCanFiterMode=1\n"
          "; CanFiterMode=1 (single filter) sends CanAcptCode and CanAcptMask; the Left/Right "
          "halves are not sent\n"
          "CanID=1F FF 00 00\nCanAcptCode=00 00 00 00\nCanAcptMask=00 00 00 FF\n"
          "SerialBaudrate=9\nSerialParity=1\nSerialDataBit=3\nSerialStopBit=0\n"
          "SerialFlowCtrl=2\nTranMode=1\nTranDir=0\nTranSpace=300\nTranID=0\nTranInfo=0\n"
          "TranIdBase=0\nTranLength=1\nDeviceType=0\nConfigPort=0\nCanCustomMask=1\n"
          "CanAcptCodeLeft=00 00\nCanAcptCodeRight=00 00\nCanAcptMaskLeft=00 00\n"
          "CanAcptMaskRight=00 FF\n"));
  // Saving sends nothing and stores nothing; the pages stay as typed.
  EXPECT_EQ(ReadsSeen(), 1);
  EXPECT_EQ(WritesSeen(), 0);
  EXPECT_FALSE(ProfileSection().contains("TranSpace=300"));
  EXPECT_EQ(CanField("idEdit").text(), QStringLiteral("1fff"));

  // Saved again over the same file: replaced whole, with no copy left beside it.
  TranField("intervalEdit").setText(QStringLiteral("9"));
  SaveFile(path);
  EXPECT_TRUE(FileBytes(path).contains("\nTranSpace=9\n"));
  EXPECT_EQ(QDir(FilePath({})).entryList(QDir::Files | QDir::Hidden),
            QStringList{QStringLiteral("site.ini")});
}

// A file with some keys changes those fields; the pages' showing and
// enabling follow the new values without any rule rewriting a text.
TEST_F(ConfigFileTest, OpenShowsTheFileAndThePagesFollowIt) {
  OpenRead();
  const QByteArray profileBefore = ProfileSection();
  const QString path = Plant(QStringLiteral("dual.ini"),
                             "[CORVANE]\n"
                             "CanBaudrate=0\nCanBTR0=03\nCanBTR1=1c\n"
                             "CanFiterMode=0\nCanAcptCodeLeft=12 34\nCanAcptCodeRight=0567\n"
                             "CanAcptMaskLeft=00 0F\nCanAcptMaskRight=F0 00\n"
                             "CanCustomMask=1\nTranMode=2\n"
                             "DeviceType=1\nConfigPort=5\n");
  const ConverterConfig before = Shown();
  OpenFile(path);

  EXPECT_TRUE(boxes.texts.empty()) << boxes.texts.front().toStdString();
  ConverterConfig expected = before;
  expected.CanBTR0 = "03";
  expected.CanBTR1 = "1C";
  expected.CanFiterMode = 0;
  expected.CanAcptCodeLeft = "12 34";
  expected.CanAcptCodeRight = "05 67";
  expected.CanAcptMaskLeft = "00 0F";
  expected.CanAcptMaskRight = "F0 00";
  expected.TranMode = 2;
  // DeviceType and ConfigPort stay this link's, for the profile a Write
  // saves and for the next file saved.
  EXPECT_EQ(sheet->Config().DeviceType, 0);
  EXPECT_EQ(sheet->Config().ConfigPort, 0);
  EXPECT_EQ(Shown(), expected);
  EXPECT_EQ(sheet->DeviceBar().ModelList().currentText(), QStringLiteral("TORVIK-A"));
  EXPECT_EQ(sheet->DeviceBar().PortList().currentText(), QStringLiteral("COM1"));

  CCanPage& can = sheet->CanPage();
  EXPECT_TRUE(CanField("acptCodeLeftEdit").isVisibleTo(&can));
  EXPECT_FALSE(CanField("acptCodeEdit").isVisibleTo(&can));
  EXPECT_TRUE(CanField("acptMaskRightEdit").isEnabled());
  EXPECT_TRUE(CanField("btr0Edit").isEnabled());        // Custom
  EXPECT_FALSE(TranField("intervalEdit").isEnabled());  // MODBUS
  EXPECT_FALSE(Child<QCheckBox>(sheet->TranPage(), "frameIdCheck").isEnabled());

  // Nothing went to the converter or into the profile.
  EXPECT_EQ(ReadsSeen(), 1);
  EXPECT_EQ(WritesSeen(), 0);
  EXPECT_EQ(ProfileSection(), profileBefore);
}

// What corvane-cli write warns about is shown after the values are on the
// pages, as the file gave them, except a BTR pair that is not its preset's:
// the preset's own pair takes its place, so that the bit rate on show is
// the timing Write sends, and the warning says so.
TEST_F(ConfigFileTest, WarningsAreShownWithoutStoppingTheOpen) {
  OpenRead();
  const QString path = Plant(QStringLiteral("doubtful.ini"),
                             "[CORVANE]\nCanBaudrate=5\nCanBTR0=01\nCanBTR1=1C\nTranSpace=300\n");
  bool valuesShownAtBox = false;
  boxes.onShow = [&] { valuesShownAtBox = TranField("intervalEdit").text() == "300"; };
  OpenFile(path);

  ASSERT_EQ(boxes.texts.size(), 1u);
  EXPECT_TRUE(valuesShownAtBox);
  EXPECT_EQ(boxes.captions[0], QStringLiteral("Configration"));
  EXPECT_EQ(boxes.icons.back(), MessageIcon::Warning);
  EXPECT_EQ(
      boxes.texts[0],
      QStringLiteral("The pages show the file's values. Check these before you write them:\n") +
          path +
          QStringLiteral(":4: CanBTR0=01 and CanBTR1=1C (250 kbit/s) are not the pair of "
                         "CanBaudrate=5, the preset 50 K (09 1C, 50 kbit/s); the pages show the "
                         "preset's pair; choose Custom to keep 01 1C\n") +
          path +
          QStringLiteral(":5: TranSpace=300 does not fit its byte; the converter will hold "
                         "44; expected 0 to 255"));
  EXPECT_EQ(List(sheet->CanPage(), "baudRateList").currentText(), QStringLiteral("50 K"));
  EXPECT_EQ(CanField("btr0Edit").text(), QStringLiteral("09"));
  EXPECT_EQ(CanField("btr1Edit").text(), QStringLiteral("1C"));
  EXPECT_FALSE(CanField("btr0Edit").isEnabled());
  EXPECT_EQ(WritesSeen(), 0);
}

struct BadFile {
  const char* name;
  QByteArray contents;  // planted under `name`, unless `plant` is false
  bool plant;
  const char* problem;  // the box's line after the path
};

// Each bad file gets a box with the reader's message, and changes nothing:
// not the pages, not the profile, not the converter.
TEST_F(ConfigFileTest, BadFilesAreRefusedWithNothingChanged) {
  QByteArray garbage(600, '\0');
  for (int i = 0; i < garbage.size(); ++i) garbage[i] = static_cast<char>((i * 97 + 13) % 256);
  garbage[0] = 'M';
  garbage[1] = 'Z';
  garbage[2] = '\x90';
  garbage[3] = '\x03';
  const BadFile cases[] = {
      {"missing.ini", {}, false, ": cannot be opened: No such file or directory"},
      {"folder.ini", {}, false, ": is a directory; expected a configuration file"},
      {"large.ini", QByteArray(1024 * 1024 + 1, ';'), true,
       ": is larger than 1 MiB; expected at most 1 MiB (a configuration takes a few hundred "
       "bytes)"},
      {"garbage.ini", garbage, true,
       ":1: holds the control byte 03: binary data, not text; expected UTF-8 or ASCII text, the "
       "line [CORVANE], then one Key=Value line per field"},
      {"nosection.ini", "TranSpace=3\nTranDir=1\n", true,
       ": has no [CORVANE] line before its keys; expected the line [CORVANE], then one Key=Value "
       "line per field"},
      {"unknownkey.ini", "[CORVANE]\nTranSpace=3\nCanFilterMode=0\n", true,
       ":3: unknown key CanFilterMode; expected CanFiterMode"},
      {"hex.ini", "[CORVANE]\nTranSpace=3\nCanID=123\n", true,
       ":3: CanID=123 is not a four-byte hexadecimal value; expected 00 00 01 23, 0000 0123 or "
       "00000123"},
      {"integer.ini", "[CORVANE]\nTranSpace=three\n", true,
       ":2: TranSpace is not an integer: three; expected a decimal number such as 2"},
  };
  OpenRead();
  QDir().mkpath(FilePath(QStringLiteral("folder.ini")));
  const ConverterConfig before = Shown();
  const QByteArray profileBefore = ProfileSection();
  ASSERT_FALSE(profileBefore.isEmpty());
  for (const BadFile& c : cases) {
    SCOPED_TRACE(c.name);
    const QString path =
        c.plant ? Plant(QLatin1String(c.name), c.contents) : FilePath(QLatin1String(c.name));
    boxes.texts.clear();
    OpenFile(path);
    ASSERT_EQ(boxes.texts.size(), 1u);
    EXPECT_EQ(boxes.texts[0], kNotOpened + path + QLatin1String(c.problem));
    EXPECT_EQ(Shown(), before);
    EXPECT_EQ(ProfileSection(), profileBefore);
  }
  // A dropped bad file is refused the same way.
  boxes.texts.clear();
  const QString dropped = FilePath(QStringLiteral("unknownkey.ini"));
  EXPECT_TRUE(Drop(CanField("idEdit"), {QUrl::fromLocalFile(dropped)}));
  ASSERT_EQ(boxes.texts.size(), 1u);
  EXPECT_EQ(boxes.texts[0], kNotOpened + dropped +
                                QStringLiteral(":3: unknown key CanFilterMode; "
                                               "expected CanFiterMode"));
  EXPECT_EQ(Shown(), before);
  EXPECT_EQ(ReadsSeen(), 1);
  EXPECT_EQ(WritesSeen(), 0);
}

// The Chinese build's boxes read in Chinese: heading, where, what and the
// form expected; keys and values stay as the file has them.
TEST_F(ConfigFileTest, ChineseBuildSaysItInChinese) {
  OpenRead(Build::Chinese);
  const struct {
    QByteArray contents;
    const char* text;
  } cases[] = {
      {"[CORVANE]\nTranSpace=3\nCanFilterMode=0\n",
       "文件未打开，各页保留原来的值。\n%1 第 3 行：未知的键 CanFilterMode；应为 CanFiterMode"},
      {"[CORVANE]\nCanAcptMaskLeft=7ff\n",
       "文件未打开，各页保留原来的值。\n%1 第 2 行：CanAcptMaskLeft=7ff 不是双字节十六进制值；应为 "
       "07 FF 或 07FF"},
      {"[CORVANE]\nTranMode=5\n",
       "各页已显示文件中的值。写配置之前请检查以下几点：\n%1 第 2 行：TranMode=5 "
       "超出列表范围（0 到 2）；应为 0 到 2"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const QString path = Plant(QStringLiteral("zh.ini"), c.contents);
    boxes.texts.clear();
    boxes.captions.clear();
    OpenFile(path);
    ASSERT_EQ(boxes.texts.size(), 1u);
    EXPECT_EQ(boxes.texts[0], QString::fromUtf8(c.text).arg(path));
    EXPECT_EQ(boxes.captions[0], QStringLiteral("配置"));
  }
  boxes.texts.clear();
  const QString missing = FilePath(QStringLiteral("nowhere.ini"));
  OpenFile(missing);
  ASSERT_EQ(boxes.texts.size(), 1u);
  EXPECT_EQ(boxes.texts[0],
            QStringLiteral("文件未打开，各页保留原来的值。\n%1：无法打开：文件或目录不存在")
                .arg(missing));
}

// Every issue the reader can raise, in English exactly as corvane-cli
// prints it, and translated in the Chinese build.
TEST_F(ConfigFileTest, EveryIssueReadsAsTheCliPrintsItOrInChinese) {
  ConverterConfig dualBase = FactoryConfig(Build::English);
  dualBase.CanFiterMode = 0;
  std::string refusedLines = "[CORVANE]\n";
  for (int i = 0; i < 22; ++i) refusedLines += "nonsense\n";
  const struct {
    std::string text;
    ConverterConfig base;
  } texts[] = {
      {std::string("\xFF\xFE[\0C\0", 6), {}},
      {std::string("[CORVANE]\nTranDir=1\0\n", 21), {}},
      {"[CORVANE]\n\x01", {}},
      {"", {}},
      {"TranSpace=3\n", {}},
      {"TranSpace=3\n[CORVANE]\nTranDir=1\n", {}},
      {"[CORVANE]\n", {}},
      {"[Ports]\nCOM1=/dev/ttyUSB0\n[CORVANE]\nTranDir=1\n[CORVANE]\n", {}},
      {refusedLines, {}},
      {"[CORVANE]\nCanBaudrat=3\nFrobnicate=1\nTranDir=1\nTranDir=2\nTranSpace=two\n", {}},
      {"[CORVANE]\nCanID=\"00 00 01 23\"\nCanAcptMask=0x7FF\nCanBTR0=100\n"
       "CanAcptCodeLeft=1 2 3\nCanAcptCode=7FF\n",
       {}},
      {"[CORVANE]\nCanBaudrate=5\nCanBTR0=01\n", {}},
      {"[CORVANE]\nCanBTR1=FF\n", {}},  // the preset is the base's
      {"[CORVANE]\nCanFiterMode=0\nCanAcptCode=12 34 56 78\n", FactoryConfig(Build::English)},
      {"[CORVANE]\nCanAcptCodeLeft=12 34\n", FactoryConfig(Build::English)},
      {"[CORVANE]\nCanFiterMode=1\n", dualBase},
      {"[CORVANE]\nCanFiterMode=0\n", FactoryConfig(Build::English)},
      {"[CORVANE]\nCanFrameType=1\n", dualBase},
      {"[CORVANE]\nCanFrameType=0\n",
       [&] {
         ConverterConfig c = dualBase;
         c.CanFrameType = 1;
         return c;
       }()},
      {"[CORVANE]\nCanID=00 00 08 00\nCanAcptMask=00 00 F7 FF\nTranMode=-1\nTranDir=9\n"
       "SerialBaudrate=20\nTranSpace=300\nTranInfo=256\n",
       {}},
  };
  std::vector<ConfigIssue> issues;
  for (const auto& t : texts) {
    const ConfigText parsed = ParseConfigText(t.text, t.base);
    issues.insert(issues.end(), parsed.errors.begin(), parsed.errors.end());
    issues.insert(issues.end(), parsed.warnings.begin(), parsed.warnings.end());
  }
  const QString large = Plant(QStringLiteral("large.ini"),
                              QByteArray(static_cast<qsizetype>(kConfigFileLimit) + 1, ';'));
  for (const std::string& path :
       {std::string("/nonexistent/x.ini"), dir.path().toStdString(), std::string("/proc/self/mem"),
        std::string("/dev/zero"), large.toStdString()}) {
    issues.push_back(*ReadConfigFile(path).error);
  }
  std::istringstream broken;
  broken.setstate(std::ios::badbit);
  issues.push_back(*ReadConfigStream(broken).error);
  // What the window adds: a file's pair replaced by its preset's on Open,
  // and before a Write, texts in another form with what the converter
  // will hold of them.
  ConfigText opened = ParseConfigText("[CORVANE]\nCanBaudrate=5\nCanBTR0=01\nCanBTR1=1C\n", {});
  TakePresetPair(opened);
  issues.insert(issues.end(), opened.warnings.begin(), opened.warnings.end());
  ConverterConfig typed = FactoryConfig(Build::English);
  typed.CanID = "7FF";
  typed.CanAcptCode = "\"1\"";
  typed.CanAcptMask = "0x7FF";
  for (const RecordFinding& finding : RecordFindings(typed)) issues.push_back(finding.issue);

  std::set<ConfigIssueKind> kinds;
  for (const ConfigIssue& issue : issues) {
    kinds.insert(issue.kind);
    EXPECT_EQ(ConfigIssueText(QStringLiteral("site.ini"), issue).toStdString(),
              DescribeConfigIssue("site.ini", issue));
  }
  for (int k = static_cast<int>(ConfigIssueKind::CannotOpen);
       k <= static_cast<int>(ConfigIssueKind::PresetPairReplaced); ++k) {
    EXPECT_TRUE(kinds.count(static_cast<ConfigIssueKind>(k))) << "kind " << k << " not raised";
  }
  EXPECT_FALSE(kinds.count(ConfigIssueKind::Other));

  chineseCatalogue.emplace();
  ASSERT_TRUE(chineseCatalogue->Installed());
  for (const ConfigIssue& issue : issues) {
    const QString chinese = ConfigIssueText(QStringLiteral("site.ini"), issue);
    EXPECT_NE(chinese.toStdString(), DescribeConfigIssue("site.ini", issue));
    // Every phrase of the kind is translated: no English word of its own is left.
    for (const char* word : {" is ", " the ", " not ", " expected ", " or ", " and "})
      EXPECT_FALSE(chinese.contains(QLatin1String(word))) << chinese.toStdString();
  }
}

// A number field that fails stops both commands at the integer prompt,
// before any dialog; a cancelled dialog does nothing.
TEST_F(ConfigFileTest, AFailingNumberFieldOrACancelStopsTheCommand) {
  OpenRead();
  TranField("intervalEdit").setText(QString());
  for (QAction* action : {&sheet->SaveAction(), &sheet->OpenAction()}) {
    SCOPED_TRACE(action->objectName().toStdString());
    boxes.texts.clear();
    action->trigger();
    ASSERT_EQ(boxes.texts.size(), 1u);
    EXPECT_EQ(boxes.texts[0], QStringLiteral("Please enter an integer."));
    EXPECT_TRUE(fileDialogs.asked.empty());
  }
  TranField("intervalEdit").setText(QStringLiteral("5"));
  boxes.texts.clear();
  const ConverterConfig before = Shown();
  sheet->SaveAction().trigger();  // no answer: cancelled
  sheet->OpenAction().trigger();
  EXPECT_EQ(fileDialogs.asked.size(), 2u);
  EXPECT_TRUE(boxes.texts.empty());
  EXPECT_EQ(Shown(), before);
  EXPECT_FALSE(QFileInfo::exists(FilePath({})));
  EXPECT_FALSE(ProfileBytes().contains("[Files]"));  // no folder chosen, none kept
}

// The dialogs start in the folder of the last file chosen, kept in a
// section of its own of the settings file.
TEST_F(ConfigFileTest, TheDialogsStartInTheLastFolder) {
  OpenRead();
  const QByteArray profile = ProfileBytes();
  const QString first = FilePath(QStringLiteral("plant 1/line-3.ini"));
  QDir().mkpath(QFileInfo(first).absolutePath());
  SaveFile(first);
  OpenFile(first);
  ASSERT_TRUE(boxes.texts.empty()) << boxes.texts.front().toStdString();
  const QString second = Plant(QStringLiteral("plant 2/line-4.ini"), "[CORVANE]\nTranDir=2\n");
  OpenFile(second);
  sheet->OnSaveConfig();  // cancelled

  ASSERT_EQ(fileDialogs.asked.size(), 4u);
  EXPECT_EQ(fileDialogs.asked[0].folder, QDir::homePath());  // nothing kept yet
  EXPECT_EQ(fileDialogs.asked[1].folder, QFileInfo(first).absolutePath());
  EXPECT_EQ(fileDialogs.asked[2].folder, QFileInfo(first).absolutePath());
  EXPECT_EQ(fileDialogs.asked[3].folder, QFileInfo(second).absolutePath());
  EXPECT_EQ(fileDialogs.asked[3].choice, FileChoice::Save);
  const QByteArray settings = ProfileBytes();
  EXPECT_TRUE(settings.startsWith(profile)) << settings.toStdString();
  EXPECT_TRUE(settings.contains("[Files]\nLastFolder=")) << settings.toStdString();
  EXPECT_EQ(List(sheet->TranPage(), "directionList").currentIndex(), 2);
}

TEST_F(ConfigFileTest, AFileThatCannotBeWrittenIsReportedAndNothingIsLeft) {
  OpenRead();
  const QString blocker = Plant(QStringLiteral("plain"), "not a folder\n");
  const QString path = blocker + QStringLiteral("/site.ini");
  SaveFile(path);
  ASSERT_EQ(boxes.texts.size(), 1u);
  EXPECT_TRUE(boxes.texts[0].startsWith(
      QStringLiteral("The configuration could not be saved to %1:\n").arg(path)))
      << boxes.texts[0].toStdString();
  EXPECT_GT(boxes.texts[0].size(), path.size() + 45) << "no reason given";
  EXPECT_EQ(FileBytes(blocker), QByteArray("not a folder\n"));
}

// A FIFO, or a link to a device, chosen or dropped as a configuration file
// is refused at once: the window's thread never waits on it (a FIFO
// without a writer would hold it for good), and Save never puts a file in
// its place.
TEST_F(ConfigFileTest, AFifoOrADeviceIsRefusedWithoutWaitingAndNeverReplaced) {
  OpenRead();
  QDir().mkpath(FilePath({}));
  const QString fifo = FilePath(QStringLiteral("pipe.ini"));
  ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
  const QString device = FilePath(QStringLiteral("zero.ini"));
  ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), device));
  // Should the window open the FIFO for reading after all, a writer comes
  // after a while and ends the wait, so that the test fails rather than hangs.
  std::atomic<bool> done{false};
  std::atomic<int> rescues{0};
  std::thread rescuer([&] {
    const auto start = Clock::now();
    while (!done) {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      if (Clock::now() - start < std::chrono::seconds(3)) continue;
      const int fd = ::open(QFile::encodeName(fifo).constData(), O_WRONLY | O_NONBLOCK);
      if (fd >= 0) {
        ::close(fd);
        ++rescues;
      }
    }
  });
  const ConverterConfig before = Shown();
  const std::pair<QString, QString> refused[] = {
      {fifo, QStringLiteral(": is a FIFO, not a regular file; expected a configuration file")},
      {device, QStringLiteral(": is a character device, not a regular file; expected a "
                              "configuration file")},
  };
  for (const auto& [path, problem] : refused) {
    boxes.texts.clear();
    OpenFile(path);
    ASSERT_EQ(boxes.texts.size(), 1u);
    EXPECT_EQ(boxes.texts[0], kNotOpened + path + problem);
    boxes.texts.clear();
    EXPECT_TRUE(Drop(CanField("idEdit"), {QUrl::fromLocalFile(path)}));
    ASSERT_EQ(boxes.texts.size(), 1u);
    EXPECT_EQ(boxes.texts[0], kNotOpened + path + problem);
    EXPECT_EQ(Shown(), before);

    boxes.texts.clear();
    SaveFile(path);
    ASSERT_EQ(boxes.texts.size(), 1u);
    EXPECT_EQ(boxes.texts[0].toStdString(),
              QStringLiteral("The configuration could not be saved to %1:\nit is not a regular "
                             "file but a FIFO, a device or a socket")
                  .arg(path)
                  .toStdString());
  }
  done = true;
  rescuer.join();
  EXPECT_EQ(rescues, 0) << "the window waited on the FIFO";
  EXPECT_EQ(QFileInfo(fifo).isFile(), false);
  struct stat info {};
  ASSERT_EQ(::lstat(QFile::encodeName(fifo).constData(), &info), 0);
  EXPECT_TRUE(S_ISFIFO(info.st_mode));
  EXPECT_EQ(QFileInfo(device).symLinkTarget(), QStringLiteral("/dev/zero"));
}

// Both commands run with or without a converter, and a dropped .ini file
// opens wherever on the window it lands; other drags are left to the
// controls.
TEST_F(ConfigFileTest, CommandsAndDropsRunWithOrWithoutAConverter) {
  StartConverter({"--model", "A", "--block", BlockHex(SimulatedConverterValues())});
  Open(Build::English);
  const QString path = Plant(QStringLiteral("drop.ini"), "[CORVANE]\nSerialParity=2\n");
  const QUrl url = QUrl::fromLocalFile(path);
  auto check = [&](const char* state, int parity) {
    SCOPED_TRACE(state);
    EXPECT_TRUE(sheet->OpenAction().isEnabled());
    EXPECT_TRUE(sheet->SaveAction().isEnabled());
    fileDialogs.asked.clear();
    sheet->OnOpenConfig();
    sheet->OnSaveConfig();
    EXPECT_EQ(fileDialogs.asked.size(), 2u);
    List(sheet->SerialPage(), "parityList").setCurrentIndex(0);
    EXPECT_TRUE(Drop(*sheet, {url}));
    EXPECT_EQ(Shown().SerialParity, parity);
    List(sheet->SerialPage(), "parityList").setCurrentIndex(0);
    EXPECT_TRUE(Drop(CanField("idEdit"), {url}));
    EXPECT_EQ(Shown().SerialParity, parity);
  };
  check("disconnected", 2);
  Connect();
  ASSERT_TRUE(sheet->Port().IsOpen());
  check("connected", 2);
  EXPECT_NE(CanField("idEdit").text(), path);
  EXPECT_TRUE(boxes.texts.empty());

  // Not one .ini file: the window leaves the drag alone.
  const QString other = Plant(QStringLiteral("notes.txt"), "[CORVANE]\nSerialParity=1\n");
  EXPECT_FALSE(Drop(*sheet, {QUrl::fromLocalFile(other)}));
  EXPECT_FALSE(Drop(*sheet, {url, url}));
  EXPECT_FALSE(Drop(*sheet, {QUrl(QStringLiteral("https://example.org/site.ini"))}));
  EXPECT_EQ(Shown().SerialParity, 2);

  Connect();  // disconnect
  ASSERT_FALSE(sheet->Port().IsOpen());
  check("disconnected again", 2);
}

// A close asked for while a dialog or a box of these commands is up
// happens once the command has ended, as for the other commands.
class CloseDuringAFileCommand : public ConfigFileTest, public testing::WithParamInterface<bool> {};

TEST_P(CloseDuringAFileCommand, WaitsForTheCommand) {
  const bool whileDialog = GetParam();  // else while the box
  const QString bad = Plant(QStringLiteral("bad.ini"), "[CORVANE]\nCanID=123\n");
  OpenRead();
  bool visibleAfterAsking = false;
  auto askToClose = [&] {
    sheet->close();
    visibleAfterAsking = sheet->isVisible();
  };
  (whileDialog ? fileDialogs.onAsk : boxes.onShow) = askToClose;
  OpenFile(bad);
  EXPECT_TRUE(visibleAfterAsking);
  EXPECT_EQ(boxes.texts.size(), 1u);
  EXPECT_TRUE(sheet->isVisible());
  EXPECT_TRUE(WaitUntil([&] { return !sheet->isVisible(); }, 5s, [] { QTest::qWait(10); }));
  EXPECT_FALSE(sheet->Port().IsOpen());
}

INSTANTIATE_TEST_SUITE_P(DialogOrBox, CloseDuringAFileCommand, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) {
                           return std::string(info.param ? "Dialog" : "Box");
                         });

}  // namespace
}  // namespace corvane::test
