// The window on profile files and port maps that no careful program wrote:
// binary garbage, a file cut short, values of the wrong type, indices no
// list has, a ten-megabyte text, non-ASCII texts, a file that cannot be
// read or written, and port map entries that name nothing usable. The
// window starts and paints, shows what was stored (lists without selection
// where the index is outside them), says so when the file cannot be read
// and starts on the factory values, refuses what cannot be connected, and
// a Read whose profile save fails still reports success, says on its second
// line that nothing was remembered, and leaves the old file alone.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCheckBox>
#include <QTabWidget>
#include <atomic>
#include <csignal>
#include <thread>

#include "filesizelimit.h"
#include "configfields.h"
#include "faultcost.h"
#include "windowtesting.h"

namespace corvane::test {
namespace {

using namespace std::chrono_literals;

QByteArray Garbage(qsizetype size, std::uint32_t seed) {
  QByteArray bytes(size, '\0');
  for (char& b : bytes) {
    seed = seed * 1103515245u + 12345u;
    b = static_cast<char>(seed >> 16);
  }
  return bytes;
}

// A profile as SaveProfile writes it, from values that differ from the
// defaults in every stored key.
ConverterConfig DistinctValues() {
  ConverterConfig c = ProfileDefaults();
  c.CanBaudrate = 3;
  c.CanBTR0 = "03";
  c.CanBTR1 = "1C";
  c.CanFrameType = 1;
  c.CanFiterMode = 0;
  c.CanID = "00 00 01 23";
  c.CanAcptCode = "11 22 33 44";
  c.CanAcptMask = "00 00 00 FF";
  c.SerialBaudrate = 7;
  c.SerialParity = 1;
  c.SerialDataBit = 2;
  c.SerialStopBit = 1;
  c.SerialFlowCtrl = 0;
  c.TranMode = 2;
  c.TranDir = 1;
  c.TranSpace = 9;
  c.TranID = 1;
  c.TranInfo = 1;
  c.TranIdBase = 3;
  c.TranLength = 2;
  c.DeviceType = 1;
  c.ConfigPort = 2;
  return c;
}


class HostileProfileTest : public WindowFixture {
 protected:
  void SetUp() override {
    for (int n = 1; n <= 8; ++n) qunsetenv(QStringLiteral("CORVANE_COM%1").arg(n).toLatin1());
  }

  // Starts the window on `contents` and has every page painted.
  void OpenOn(const QByteArray& contents, bool withPortMap = false) {
    PlantProfile(contents);
    Open(Build::English, withPortMap);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(sheet.get()));
    for (int i = sheet->Tabs().count() - 1; i >= 0; --i) {
      sheet->Tabs().setCurrentIndex(i);
      EXPECT_FALSE(sheet->grab().isNull());
    }
  }

  // What the window shows when there is no profile at all.
  ConverterConfig ShownWithoutProfile() {
    Open(Build::English);
    const ConverterConfig shown = Shown();
    sheet.reset();
    return shown;
  }
};

TEST_F(HostileProfileTest, GarbageReadsAsNoProfile) {
  const ConverterConfig fresh = ShownWithoutProfile();
  const std::pair<const char*, QByteArray> cases[] = {
      {"binary garbage", Garbage(256 * 1024, 1)},
      {"garbage in the section", "[CORVANE]\n" + Garbage(64 * 1024, 2)},
      {"NUL bytes", QByteArray(4096, '\0')},
      {"no line ends", QByteArray(1024 * 1024, '=')},
  };
  for (const auto& [name, contents] : cases) {
    SCOPED_TRACE(name);
    OpenOn(contents);
    EXPECT_EQ(Shown(), fresh);
    sheet.reset();
  }
}

TEST_F(HostileProfileTest, TruncatedFileKeepsWhatItHoldsAndDefaultsTheRest) {
  ASSERT_TRUE(profile.SaveProfile(DistinctValues()));
  QByteArray contents = ProfileBytes();
  const qsizetype cut = contents.indexOf("CanID=00 00 0");
  ASSERT_GT(cut, 0);
  contents.truncate(cut + 13);  // in the middle of the identifier
  OpenOn(contents);

  const ConverterConfig& c = sheet->Config();
  EXPECT_EQ(c.CanBaudrate, 3);
  EXPECT_EQ(c.CanFiterMode, 0);
  EXPECT_EQ(c.CanID, "00 00 0");
  EXPECT_EQ(Field(sheet->CanPage(), "idEdit").text(), QStringLiteral("00 00 0"));
  EXPECT_EQ(c.CanAcptCode, "00 00 00 00");
  EXPECT_EQ(c.SerialBaudrate, 4);
  EXPECT_EQ(c.TranSpace, 2);
  EXPECT_EQ(c.DeviceType, 0);
  EXPECT_EQ(sheet->DeviceBar().ModelList().currentText(), QStringLiteral("TORVIK-A"));
}

TEST_F(HostileProfileTest, ValuesOfTheWrongTypeCountAsMissingOrShowAsText) {
  OpenOn(
      "[CORVANE]\n"
      "CanBaudrate=abc\n"
      "SerialBaudrate=1.5\n"
      "TranMode=0x3\n"
      "TranSpace=99999999999\n"
      "TranDir=@Variant(\\0\\0\\0\\x7f\\xff\\xff\\xff\\xff)\n"
      "DeviceType=@Variant(\\0\\0\\0\\x1a\\0\\0\\0\\x1\\0\\0\\0\\x2)\n"
      "CanBTR0=@Invalid()\n"
      "CanBTR1=\n"
      "CanID=1,2,3\n"
      "CanAcptCode=\"quoted, with comma\"\n"
      "CanAcptMask=@ByteArray(FF FF)\n");
  const ConverterConfig& c = sheet->Config();
  EXPECT_EQ(c.CanBaudrate, 10);
  EXPECT_EQ(c.SerialBaudrate, 4);
  EXPECT_EQ(c.TranMode, 0);
  EXPECT_EQ(c.TranSpace, 2);
  EXPECT_EQ(c.TranDir, 0);
  EXPECT_EQ(c.DeviceType, 0);
  EXPECT_EQ(c.CanBTR0, "00");
  EXPECT_EQ(c.CanBTR1, "");
  EXPECT_EQ(c.CanID, "1, 2, 3");
  EXPECT_EQ(c.CanAcptCode, "quoted, with comma");
  EXPECT_EQ(c.CanAcptMask, "FF FF");
  EXPECT_EQ(Field(sheet->CanPage(), "idEdit").text(), QStringLiteral("1, 2, 3"));
  EXPECT_EQ(Field(sheet->CanPage(), "btr1Edit").text(), QString());
}

TEST_F(HostileProfileTest, IndicesOutsideTheListsShowNoSelection) {
  StartConverter({});
  OpenOn(
      "[CORVANE]\n"
      "CanBaudrate=99\nCanFrameType=-1\nCanFiterMode=2\n"
      "SerialBaudrate=10\nSerialParity=2147483647\nSerialDataBit=-2147483648\n"
      "SerialStopBit=3\nSerialFlowCtrl=-7\n"
      "TranMode=-5\nTranDir=3\nTranSpace=-5\nTranID=5\nTranInfo=-1\n"
      "TranIdBase=100000\nTranLength=-1\n"
      "DeviceType=7\nConfigPort=0\n");

  const ConverterConfig& c = sheet->Config();
  EXPECT_EQ(c.CanBaudrate, 99);
  EXPECT_EQ(c.SerialParity, 2147483647);
  EXPECT_EQ(c.SerialDataBit, -2147483647 - 1);
  EXPECT_EQ(c.TranMode, -5);
  EXPECT_EQ(c.DeviceType, 7);
  const std::pair<QWidget*, const char*> lists[] = {
      {&sheet->CanPage(), "baudRateList"},     {&sheet->CanPage(), "frameTypeList"},
      {&sheet->CanPage(), "filterModeList"},   {&sheet->SerialPage(), "baudRateList"},
      {&sheet->SerialPage(), "parityList"},    {&sheet->SerialPage(), "dataBitList"},
      {&sheet->SerialPage(), "stopBitList"},   {&sheet->SerialPage(), "flowCtrlList"},
      {&sheet->TranPage(), "modeList"},        {&sheet->TranPage(), "directionList"},
      {&sheet->DeviceBar(), "modelList"},
  };
  for (const auto& [page, name] : lists) EXPECT_EQ(List(*page, name).currentIndex(), -1) << name;
  EXPECT_EQ(sheet->DeviceBar().PortList().currentText(), QStringLiteral("COM1"));
  EXPECT_EQ(Field(sheet->TranPage(), "intervalEdit").text(), QStringLiteral("-5"));
  EXPECT_EQ(Field(sheet->TranPage(), "offsetEdit").text(), QStringLiteral("100000"));
  EXPECT_TRUE(Child<QCheckBox>(sheet->TranPage(), "frameIdCheck").isChecked());
  EXPECT_TRUE(Child<QCheckBox>(sheet->TranPage(), "frameInfoCheck").isChecked());

  // The model list shows nothing: Connect is refused even though COM1 has a
  // converter behind it, and so is a model index no list has.
  Connect();
  EXPECT_FALSE(sheet->Port().IsOpen());
  ASSERT_EQ(boxes.texts.size(), 1u);
  EXPECT_EQ(boxes.texts[0], QStringLiteral("Invalid serial port!\nThe device model is not one of "
                                           "the list: choose TORVIK-A or TORVIK-B."));
  EXPECT_EQ(sheet->DeviceBar().ConnectButton().text(), QStringLiteral("&Connect"));
  EXPECT_FALSE(sheet->OnConnectDevice(7, 0));
  EXPECT_EQ(boxes.texts.size(), 2u);
  EXPECT_FALSE(sheet->Port().IsOpen());

  // With a model chosen the same values go out in a Write, once the box
  // that lists what the converter cannot hold as shown is answered, and
  // come back.
  sheet->DeviceBar().ModelList().setCurrentIndex(0);
  Connect();
  ASSERT_TRUE(sheet->Port().IsOpen());
  boxes.answers = {Answer::Keep};
  Click(sheet->WriteButton());
  ASSERT_EQ(boxes.questions.size(), 1u);
  for (const char* shown : {"SerialParity=-1", "TranSpace=-5", "TranIdBase=100000"})
    EXPECT_TRUE(boxes.questions[0].text.contains(QLatin1String(shown))) << shown;
  EXPECT_EQ(boxes.texts.back(), QStringLiteral("Write Configration Successfully!"));
  Click(sheet->ReadButton());
  EXPECT_EQ(boxes.texts.back(), QStringLiteral("Read Configration Successfully!"));
}

TEST_F(HostileProfileTest, PortIndexOutsideTheListIsRefused) {
  StartConverter({});
  OpenOn("[CORVANE]\nConfigPort=8\n");
  EXPECT_EQ(sheet->DeviceBar().PortList().currentIndex(), -1);
  Connect();
  EXPECT_FALSE(sheet->Port().IsOpen());
  ASSERT_EQ(boxes.texts.size(), 1u);
  EXPECT_EQ(boxes.texts[0], QStringLiteral("Invalid serial port!\nNo port is selected: the ports "
                                           "are COM1 to COM8."));
}

TEST_F(HostileProfileTest, HugeAndNonAsciiTextsShowAsStored) {
  const std::string huge(10 * 1024 * 1024, '7');
  const QByteArray contents = "[CORVANE]\nCanID=" + QByteArray::fromStdString(huge) +
                              "\nCanBTR0=\xC3\xA4\xE2\x82\xAC\nCanBTR1=\\x4e2d\n"
                              "CanAcptCode=\xF0\x9F\x90\x8D \xE4\xB8\xAD\xE6\x96\x87\n"
                              "CanAcptMask=\xFF\xFE\n";
  const auto start = Clock::now();
  OpenOn(contents);
  // A bound that only a hang or a runaway copy loop exceeds: under the
  // sanitizers on a loaded machine the 10 MB texts take tens of seconds.
  EXPECT_LT(Clock::now() - start, 120s);

  const ConverterConfig& c = sheet->Config();
  EXPECT_EQ(c.CanID, huge);
  EXPECT_EQ(Field(sheet->CanPage(), "idEdit").text().size(), static_cast<qsizetype>(huge.size()));
  EXPECT_EQ(Field(sheet->CanPage(), "btr0Edit").text(), QString::fromUtf8("ä€"));
  EXPECT_EQ(Field(sheet->CanPage(), "btr1Edit").text(), QString::fromUtf8("中"));
  EXPECT_EQ(Field(sheet->CanPage(), "acptCodeEdit").text(), QString::fromUtf8("🐍 中文"));
  EXPECT_EQ(c.CanAcptMask, "\xEF\xBF\xBD\xEF\xBF\xBD");  // two bytes that are not UTF-8
  EXPECT_EQ(Shown().CanID, huge);  // and they go back into the record unchanged

  // Written to a converter and stored again, the text survives whole.
  StartConverter({});
  Connect();
  ASSERT_TRUE(sheet->Port().IsOpen());
  boxes.answers = {Answer::Keep};
  const Cost cost = Measure([&] { Click(sheet->WriteButton()); });
  // The box before the Write names the huge text by its start.
  ASSERT_EQ(boxes.questions.size(), 1u);
  EXPECT_LT(boxes.questions[0].text.size(), 4000) << "the whole text went into the box";
  EXPECT_TRUE(boxes.questions[0].text.contains(QStringLiteral("CanID=") + QString(40, u'7') +
                                               QStringLiteral("\u2026")));
  ASSERT_EQ(boxes.texts.size(), 1u);
  EXPECT_EQ(boxes.texts[0], QStringLiteral("Write Configration Successfully!"));
  EXPECT_LT(cost.wallMs, 60000.0) << cost;
  sheet.reset();
  ConverterConfig reloaded;
  profile.LoadProfile(reloaded);
  EXPECT_EQ(reloaded.CanID, huge);
  EXPECT_EQ(reloaded.CanAcptCode, "\xF0\x9F\x90\x8D \xE4\xB8\xAD\xE6\x96\x87");
}

TEST_F(HostileProfileTest, SaveThatFailsAfterAReadLeavesTheOldFileAndSaysSo) {
  StartConverter({"--block", BlockHex(DistinctValues())});
  ConverterConfig previous = ProfileDefaults();
  previous.TranSpace = 5;
  ASSERT_TRUE(profile.SaveProfile(previous));
  const QByteArray before = ProfileBytes();
  const QStringList entriesBefore =
      QDir(QFileInfo(profilePath).absolutePath()).entryList(QDir::Files | QDir::Hidden);
  Open(Build::English);
  Connect();
  ASSERT_TRUE(sheet->Port().IsOpen());
  {
    // Too small for any whole profile: the new copy fails part-way.
    const FileSizeLimit limit(static_cast<rlim_t>(before.size()) / 2);
    ASSERT_TRUE(limit.Active());
    Click(sheet->ReadButton());
  }
  ASSERT_EQ(boxes.texts.size(), 1u);
  EXPECT_EQ(boxes.texts[0].toStdString(),
            QStringLiteral("Read Configration Successfully!\nThe values could not be remembered: "
                           "%1 cannot be written (File too large)")
                .arg(profilePath)
                .toStdString());
  EXPECT_EQ(Shown().TranSpace, 9);
  EXPECT_EQ(ProfileBytes(), before);
  EXPECT_EQ(QDir(QFileInfo(profilePath).absolutePath()).entryList(QDir::Files | QDir::Hidden),
            entriesBefore);
}

// Something in the profile's way that the window cannot write past: planted
// where `blocker` (the profile's folder) or `profilePath` belongs.
// The box of a settings file that is there but cannot be read; %1 the
// file, with the reason for a directory.
constexpr const char* kUnreadableAtStart =
    "The settings file %1 cannot be read: it is a directory, not a regular file\nThe window "
    "starts with the factory values and leaves the file as it is; COM names do not use the port "
    "map in it.";

struct UnwritableProfile {
  const char* name;
  std::function<void(const QString& blocker, const QString& profilePath)> plant;
  std::function<bool(const QString& blocker, const QString& profilePath)> untouched;
  // The box at start-up (%1 the profile's path), empty for none; the
  // second line of the Read's box (%1 the profile's folder).
  const char* atStart;
  const char* notRemembered;
};

class UnwritableProfileTest : public HostileProfileTest,
                              public testing::WithParamInterface<UnwritableProfile> {};

TEST_P(UnwritableProfileTest, ProfileThatCannotBeWrittenAtAllStillReads) {
  const UnwritableProfile& c = GetParam();
  const QString blocker = QFileInfo(profilePath).absolutePath();
  StartConverter({"--block", BlockHex(DistinctValues())});
  c.plant(blocker, profilePath);
  Open(Build::English);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(sheet.get()));
  QCoreApplication::processEvents();
  EXPECT_EQ(sheet->Config().TranSpace, 2);  // nothing to load: the defaults
  std::vector<QString> expected;
  if (*c.atStart) expected.push_back(QString::fromUtf8(c.atStart).arg(profilePath));
  EXPECT_EQ(boxes.texts, expected) << boxes.texts.front().toStdString();
  Connect();
  ASSERT_TRUE(sheet->Port().IsOpen());
  Click(sheet->ReadButton());
  expected.push_back(QStringLiteral("Read Configration Successfully!\nThe values could not be "
                                    "remembered: ") +
                     QString::fromUtf8(c.notRemembered).arg(blocker));
  EXPECT_EQ(boxes.texts, expected) << boxes.texts.front().toStdString() << "\n"
                                   << boxes.texts.back().toStdString();
  EXPECT_EQ(Shown().TranSpace, 9);
  EXPECT_TRUE(c.untouched(blocker, profilePath));
}

INSTANTIATE_TEST_SUITE_P(
    HostileProfileTest, UnwritableProfileTest,
    testing::Values(UnwritableProfile{"AFileWhereTheDirectoryBelongs",
                                      [](const QString& blocker, const QString&) {
                                        QFile file(blocker);
                                        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
                                        file.write("not a directory");
                                      },
                                      [](const QString& blocker, const QString&) {
                                        QFile file(blocker);
                                        return file.open(QIODevice::ReadOnly) &&
                                               file.readAll() == "not a directory";
                                      },
                                      // Nothing there to read: no box at start.
                                      "", "the folder %1 cannot be made (Not a directory)"},
                    UnwritableProfile{"ADirectoryWhereTheFileBelongs",
                                      [](const QString&, const QString& profilePath) {
                                        ASSERT_TRUE(QDir().mkpath(profilePath));
                                      },
                                      [](const QString&, const QString& profilePath) {
                                        return QFileInfo(profilePath).isDir() &&
                                               QDir(profilePath).isEmpty();
                                      },
                                      kUnreadableAtStart,
                                      "%1/CORVANE.conf cannot be read (it is a directory, not "
                                      "a regular file)"}),
    [](const testing::TestParamInfo<UnwritableProfile>& info) {
      return std::string(info.param.name);
    });

// Opens the writing end of a FIFO for a reader that has blocked on it for
// longer than `patience`, so that a test that would hang fails instead.
class FifoRescuer {
 public:
  FifoRescuer(const QString& path, std::chrono::milliseconds patience)
      : m_thread([this, path = path.toStdString(), patience] {
          const auto start = Clock::now();
          while (!m_stop) {
            std::this_thread::sleep_for(50ms);
            if (Clock::now() - start < patience) continue;
            const int fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (fd >= 0) {  // somebody is reading: give them end of file
              ::close(fd);
              m_rescues++;
            }
          }
        }) {}
  ~FifoRescuer() {
    m_stop = true;
    m_thread.join();
  }
  int Rescues() const { return m_rescues; }

 private:
  std::atomic<bool> m_stop{false};
  std::atomic<int> m_rescues{0};
  std::thread m_thread;
};

TEST_F(HostileProfileTest, AFifoWhereTheFileBelongsIsNeitherReadNorWritten) {
  StartConverter({"--block", BlockHex(DistinctValues())});
  const ConverterConfig fresh = ShownWithoutProfile();
  ASSERT_TRUE(QDir().mkpath(QFileInfo(profilePath).absolutePath()));
  ASSERT_EQ(::mkfifo(profilePath.toLocal8Bit().constData(), 0600), 0);
  FifoRescuer rescuer(profilePath, 2s);

  Open(Build::English, /*withPortMap=*/true);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !boxes.texts.empty(); }, 5000));
  EXPECT_EQ(boxes.texts[0].toStdString(),
            QStringLiteral("The settings file %1 cannot be read: it is a FIFO, not a regular "
                           "file\nThe window starts with the factory values and leaves the file "
                           "as it is; COM names do not use the port map in it.")
                .arg(profilePath)
                .toStdString());
  EXPECT_EQ(Shown(), fresh);
  Connect();  // COM1 through the environment, after a look at the port map
  ASSERT_TRUE(sheet->Port().IsOpen());
  Click(sheet->ReadButton());
  ASSERT_EQ(boxes.texts.size(), 2u);
  EXPECT_EQ(boxes.texts[1], QStringLiteral("Read Configration Successfully!\nThe values could not "
                                           "be remembered: %1 cannot be read (it is a FIFO, not "
                                           "a regular file)")
                                .arg(profilePath));

  EXPECT_EQ(rescuer.Rescues(), 0) << "the window waited for a writer on the FIFO";
  struct stat info {};
  ASSERT_EQ(::stat(profilePath.toLocal8Bit().constData(), &info), 0);
  EXPECT_TRUE(S_ISFIFO(info.st_mode));
}

// A settings file that is there but cannot be read (here a link to a
// device) is said once the window is up, in the build's language; the
// window goes on with the factory values, and a Write that succeeds says
// on its second line that nothing was remembered, the link left as it was.
class UnreadableSettingsTest : public HostileProfileTest,
                               public testing::WithParamInterface<Build> {};

TEST_P(UnreadableSettingsTest, SaidOnceAtStartAndAfterEachSaveNeverOverwritten) {
  const bool english = GetParam() == Build::English;
  StartConverter({"--block", BlockHex(DistinctValues())});
  ASSERT_TRUE(QDir().mkpath(QFileInfo(profilePath).absolutePath()));
  ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), profilePath));
  Open(GetParam(), /*withPortMap=*/true);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !boxes.texts.empty(); }, 5000));
  const QString atStart =
      english ? QStringLiteral(
                    "The settings file %1 cannot be read: it is a character device, "
                    "not a regular file\nThe window starts with the factory values "
                    "and leaves the file as it is; COM names do not use the port map "
                    "in it.")
              : QStringLiteral(
                    "无法读取设置文件 %1：它是字符设备，不是普通文件\n"
                    "窗口以出厂值启动，不会改动该文件；COM 名称不使用其中的端口映射。");
  ASSERT_EQ(boxes.texts.size(), 1u);
  EXPECT_EQ(boxes.texts[0].toStdString(), atStart.arg(profilePath).toStdString());
  EXPECT_EQ(boxes.captions[0], english ? QStringLiteral("Configration") : QStringLiteral("配置"));
  EXPECT_EQ(sheet->Config().TranSpace, ProfileDefaults().TranSpace);

  Connect();
  ASSERT_TRUE(sheet->Port().IsOpen());
  Click(sheet->WriteButton());
  const QString written =
      english ? QStringLiteral(
                    "Write Configration Successfully!\nThe values could not be "
                    "remembered: %1 cannot be read (it is a character device, not a "
                    "regular file)")
              : QStringLiteral(
                    "写配置成功！\n未能记住这些值：无法读取 %1（它是字符设备，不是普通文件）");
  ASSERT_EQ(boxes.texts.size(), 2u);
  EXPECT_EQ(boxes.texts[1].toStdString(), written.arg(profilePath).toStdString());
  EXPECT_EQ(QFileInfo(profilePath).symLinkTarget(), QStringLiteral("/dev/zero"));
}

INSTANTIATE_TEST_SUITE_P(Builds, UnreadableSettingsTest,
                         testing::Values(Build::English, Build::Chinese),
                         [](const testing::TestParamInfo<Build>& info) {
                           return info.param == Build::English ? "English" : "Chinese";
                         });

TEST_F(HostileProfileTest, PortMapEntriesThatNameNothingUsableAreRefused) {
  StartConverter({"--block", BlockHex(DistinctValues())});
  qunsetenv("CORVANE_COM1");  // the converter is reached through the map only
  const QString folder = dir.filePath(QStringLiteral("folder"));
  ASSERT_TRUE(QDir().mkpath(folder));
  const QString plainFile = dir.filePath(QStringLiteral("plain"));
  {
    QFile file(plainFile);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not a terminal");
  }
  const QByteArray map = "[Ports]\n"
                         "COM1=\xFF\xFE\x01 garbage\n"
                         "COM2=" + QByteArray::fromStdString(sim.PtyPath()) + "\n"
                         "\x01\x02 a line of junk\n"
                         "COM3=a,b\n"
                         "COM4=" + QByteArray(1024 * 1024, 'x') + "\n"
                         "COM5=/dev/null\n"
                         "COM6=" + folder.toUtf8() + "\n"
                         "COM7=" + plainFile.toUtf8() + "\n"
                         "COM9=/dev/ptmx\n"
                         "[CORVANE]\nConfigPort=0\n";
  OpenOn(map, /*withPortMap=*/true);

  // The second line says why, with a path too long to show cut short.
  const std::vector<std::pair<int, QString>> refusals = {
      {0, QStringLiteral(": No such file or directory \u2014 no such device (is the adapter "
                         "plugged in?).")},
      {2, QStringLiteral(": No such file or directory \u2014 no such device (is the adapter "
                         "plugged in?).")},
      {3, QStringLiteral("xxxxxxxx: File name too long")},
      {4, QStringLiteral("/dev/null: not a serial port (Inappropriate ioctl for device).")},
      {5, QStringLiteral("folder: Is a directory")},
      {6, QStringLiteral("plain: not a serial device but a regular file \u2014 perhaps "
                         "something wrote to it while no adapter was plugged in; remove it and "
                         "plug the adapter in again.")},
  };
  for (const auto& [index, why] : refusals) {
    SCOPED_TRACE(index);
    boxes.texts.clear();
    sheet->DeviceBar().PortList().setCurrentIndex(index);
    Connect();
    EXPECT_FALSE(sheet->Port().IsOpen());
    ASSERT_EQ(boxes.texts.size(), 1u);
    const QStringList lines = boxes.texts[0].split(QLatin1Char('\n'));
    ASSERT_EQ(lines.size(), 2) << boxes.texts[0].left(400).toStdString();
    EXPECT_EQ(lines[0], QStringLiteral("Invalid serial port!"));
    EXPECT_TRUE(lines[1].endsWith(why)) << lines[1].left(400).toStdString();
    EXPECT_LE(lines[1].size(), 200);
  }

  boxes.texts.clear();
  sheet->DeviceBar().PortList().setCurrentIndex(1);
  Connect();
  ASSERT_TRUE(sheet->Port().IsOpen());
  Click(sheet->ReadButton());
  ASSERT_EQ(boxes.texts.size(), 1u);
  EXPECT_EQ(boxes.texts[0], QStringLiteral("Read Configration Successfully!"));
  // The save keeps the port map and every line of junk as they were.
  EXPECT_TRUE(ProfileBytes().startsWith(map.left(map.indexOf("[CORVANE]"))));
  EXPECT_TRUE(ProfileBytes().contains("ConfigPort=1\n"));
}

}  // namespace
}  // namespace corvane::test
