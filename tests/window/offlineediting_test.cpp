// Preparing a configuration without a converter: a file opened while
// disconnected makes the pages editable as the file has them, Default and
// Save work, Read and Write wait for Connect, and Connect keeps every value
// on the pages, sending nothing and storing nothing until Write.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>

#include "windowtesting.h"

namespace corvane::test {
namespace {

class OfflineEditingTest : public WindowFixture, public testing::WithParamInterface<Build> {
 protected:
  void SetUp() override { QDir().mkpath(dir.filePath(QStringLiteral("files"))); }

  QString Plant(const char* name, const QByteArray& contents) const {
    const QString path = dir.filePath(QStringLiteral("files/") + QLatin1String(name));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(contents) != contents.size())
      ADD_FAILURE() << "cannot plant " << path.toStdString();
    return path;
  }

  void OpenFile(const QString& path) {
    fileDialogs.answers.push_back(path);
    sheet->OnOpenConfig();
  }

  QString Banner() const { return sheet->DeviceBar().BannerStatus().text(); }
  bool Zh() const { return GetParam() == Build::Chinese; }
  QLineEdit& CanField(const char* name) const { return Field(sheet->CanPage(), name); }
};

// A site's file: a Custom bit rate, the dual filter with a narrow mask,
// Transparent with ID.
const QByteArray kSiteFile =
    "[CORVANE]\nCanBaudrate=0\nCanBTR0=4F\nCanBTR1=2E\nCanFiterMode=0\n"
    "CanAcptCodeLeft=05 55\nCanAcptCodeRight=01 00\nCanAcptMaskLeft=00 00\n"
    "CanAcptMaskRight=00 FF\nCanCustomMask=1\nTranMode=1\nTranSpace=7\nSerialParity=2\n";

TEST_P(OfflineEditingTest, AFileOpenedWithoutAConverterMakesThePagesEditable) {
  Open(GetParam());
  ASSERT_FALSE(sheet->Port().IsOpen());
  EXPECT_FALSE(sheet->CanPage().IsPageEnabled());
  EXPECT_EQ(Banner(), Zh() ? QStringLiteral("未连接转换器：请按“连接设备”，或用“打开”（Ctrl+O）或"
                                            "“默认值”在没有转换器时编辑")
                           : QStringLiteral("No converter: press Connect, or Open (Ctrl+O) or "
                                            "Default to edit without one"));

  OpenFile(Plant("site.ini", kSiteFile));
  EXPECT_TRUE(boxes.texts.empty()) << boxes.texts.front().toStdString();
  for (ParameterPage* page : std::initializer_list<ParameterPage*>{
           &sheet->TranPage(), &sheet->SerialPage(), &sheet->CanPage()})
    EXPECT_TRUE(page->IsPageEnabled()) << page->Caption().toStdString();
  EXPECT_TRUE(sheet->DefaultButton().isEnabled());
  EXPECT_FALSE(sheet->ReadButton().isEnabled());
  EXPECT_FALSE(sheet->WriteButton().isEnabled());
  EXPECT_TRUE(sheet->DeviceBar().ModelList().isEnabled());

  // The file's values as it has them, with the states their rules give.
  const ConverterConfig shown = Shown();
  EXPECT_EQ(shown.CanBTR0, "4F");
  EXPECT_EQ(shown.CanAcptMaskRight, "00 FF");
  EXPECT_EQ(shown.TranSpace, 7);
  EXPECT_TRUE(CanField("btr0Edit").isEnabled());
  EXPECT_TRUE(CanField("acptMaskRightEdit").isVisibleTo(&sheet->CanPage()));
  EXPECT_TRUE(CanField("acptMaskRightEdit").isEnabled());
  EXPECT_TRUE(Field(sheet->TranPage(), "intervalEdit").isEnabled());
  EXPECT_FALSE(Child<QCheckBox>(sheet->TranPage(), "frameIdCheck").isEnabled());

  EXPECT_EQ(Banner(), Zh() ? QStringLiteral("site.ini – 未连接转换器")
                           : QStringLiteral("site.ini – no converter connected"));

  // Read and Write wait for Connect; their keys do nothing.
  sheet->OnRead();
  sheet->OnWrite();
  QTest::keyClick(&sheet->TranPage(), Qt::Key_Escape);
  EXPECT_TRUE(boxes.texts.empty());
}

// A preset bit rate with another pair: the pages show the preset's own
// pair, and the warning names both; no other rule rewrites a value (the
// mask stays as the file has it).
TEST_P(OfflineEditingTest, OpeningShowsAPresetWithItsOwnPair) {
  Open(GetParam());
  OpenFile(Plant("doubtful.ini",
                 "[CORVANE]\nCanBaudrate=8\nCanBTR0=01\nCanBTR1=1C\nCanAcptMask=00 00 07 FF\n"
                 "CanCustomMask=1\n"));
  ASSERT_EQ(boxes.texts.size(), 1u);  // the warning about the pair
  EXPECT_TRUE(boxes.texts[0].contains(Zh() ? QStringLiteral("如要保留 01 1C")
                                           : QStringLiteral("choose Custom to keep 01 1C")))
      << boxes.texts[0].toStdString();
  EXPECT_EQ(CanField("btr0Edit").text(), QStringLiteral("03"));
  EXPECT_EQ(CanField("btr1Edit").text(), QStringLiteral("1C"));
  EXPECT_FALSE(CanField("btr0Edit").isEnabled());
  EXPECT_EQ(CanField("acptMaskEdit").text(), QStringLiteral("00 00 07 FF"));
  EXPECT_TRUE(CanField("acptMaskEdit").isEnabled());
  EXPECT_FALSE(sheet->HasUnwrittenChanges());
}

// Typed, saved for the model in the device bar, Default: no converter, and
// the profile untouched.
TEST_P(OfflineEditingTest, EditSaveAndDefaultWithoutAConverter) {
  Open(GetParam());
  OpenFile(Plant("site.ini", kSiteFile));
  sheet->DeviceBar().ModelList().setCurrentIndex(1);  // TORVIK-B
  sheet->DeviceBar().PortList().setCurrentIndex(2);
  CanField("idEdit").setText(QStringLiteral("00 00 01 2a"));
  const QString saved = dir.filePath(QStringLiteral("files/prepared.ini"));
  fileDialogs.answers.push_back(saved);
  sheet->OnSaveConfig();
  EXPECT_TRUE(boxes.texts.empty());
  QFile file(saved);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray text = file.readAll();
  for (const char* line : {"\nCanID=00 00 01 2A\n", "\nTranSpace=7\n", "\nDeviceType=1\n",
                           "\nConfigPort=2\n", "\nCanAcptMaskRight=00 FF\n"})
    EXPECT_TRUE(text.contains(line)) << line << "\n" << text.data();
  // The device bar's values are the connection's until Connect.
  EXPECT_EQ(sheet->Config().DeviceType, 0);
  EXPECT_EQ(Banner(), Zh() ? QStringLiteral("prepared.ini – 未连接转换器")
                           : QStringLiteral("prepared.ini – no converter connected"));

  Click(sheet->DefaultButton());
  EXPECT_EQ(Shown().TranSpace, 2);
  EXPECT_EQ(CanField("btr0Edit").text(), QStringLiteral("01"));
  EXPECT_FALSE(ProfileBytes().contains("[CORVANE]")) << ProfileBytes().data();
}

// Connect keeps what the pages show, typed values included, and sends
// nothing; Write then sends exactly that and stores it.
TEST_P(OfflineEditingTest, ConnectKeepsTheValuesAndNothingIsSentUntilWrite) {
  StartConverter({"--model", "A"});
  Open(GetParam());
  OpenFile(Plant("site.ini", kSiteFile));
  CanField("acptMaskLeftEdit").setText(QStringLiteral("7 f0"));
  Field(sheet->TranPage(), "intervalEdit").setText(QStringLiteral("99"));
  const ConverterConfig prepared = Shown();

  Connect();
  ASSERT_TRUE(sheet->Port().IsOpen());
  EXPECT_EQ(Shown(), prepared);
  EXPECT_EQ(CanField("acptMaskLeftEdit").text(), QStringLiteral("7 f0"));
  EXPECT_TRUE(sheet->ReadButton().isEnabled());
  EXPECT_EQ(Requests(kReadRequestTrace), 0);
  EXPECT_EQ(Requests(kWriteRequestTrace), 0);
  EXPECT_FALSE(ProfileBytes().contains("[CORVANE]"));
  EXPECT_EQ(Banner(), ConnectedBanner(GetParam()) +
                         (Zh() ? QStringLiteral(" – site.ini – 有未写入的更改")
                               : QStringLiteral(" – site.ini – unwritten changes")));

  Click(sheet->WriteButton());
  ASSERT_EQ(boxes.texts.size(), 1u);
  const std::vector<std::string> writes = WriteRequests(sim.Stderr());
  ASSERT_EQ(writes.size(), 1u);
  EXPECT_EQ(writes[0].substr(12, 28 * 3), BlockHex(prepared));
  EXPECT_TRUE(ProfileBytes().contains("CanAcptMaskLeft=7 f0\n")) << ProfileBytes().data();
  EXPECT_TRUE(ProfileBytes().contains("TranSpace=99\n"));
  EXPECT_EQ(Banner(), ConnectedBanner(GetParam()) + QStringLiteral(" – site.ini"));

  // Disconnected afterwards, the pages are greyed again.
  Connect();
  EXPECT_FALSE(sheet->CanPage().IsPageEnabled());
}

// A connect that fails leaves the prepared pages editable.
TEST_P(OfflineEditingTest, AFailedConnectLeavesThePagesEditable) {
  qputenv("CORVANE_COM1", "/dev/nonexistent-corvane-port");
  Open(GetParam());
  OpenFile(Plant("site.ini", kSiteFile));
  Connect();
  EXPECT_FALSE(sheet->Port().IsOpen());
  EXPECT_EQ(boxes.texts.size(), 1u);
  EXPECT_TRUE(sheet->CanPage().IsPageEnabled());
  EXPECT_TRUE(CanField("btr0Edit").isEnabled());
  EXPECT_TRUE(sheet->DefaultButton().isEnabled());
  EXPECT_EQ(CanField("btr0Edit").text(), QStringLiteral("4F"));
}

TEST_P(OfflineEditingTest, DefaultWithoutAConverterStartsAConfiguration) {
  StartConverter({});
  Open(GetParam());
  ASSERT_FALSE(sheet->Port().IsOpen());
  ASSERT_TRUE(sheet->DefaultButton().isEnabled());

  Click(sheet->DefaultButton());
  for (ParameterPage* page : std::initializer_list<ParameterPage*>{
           &sheet->TranPage(), &sheet->SerialPage(), &sheet->CanPage()})
    EXPECT_TRUE(page->IsPageEnabled()) << page->Caption().toStdString();
  EXPECT_FALSE(sheet->ReadButton().isEnabled());
  EXPECT_FALSE(sheet->WriteButton().isEnabled());
  // The factory values, the preset's own pair, ready to edit.
  EXPECT_EQ(CanField("btr0Edit").text(), QStringLiteral("01"));
  EXPECT_EQ(Banner(), Zh() ? QStringLiteral("未连接转换器 – 有未写入的更改")
                           : QStringLiteral("no converter connected – unwritten changes"));
  CanField("idEdit").setText(QStringLiteral("00 00 01 23"));

  // Saved, the banner names the file and that no converter is connected.
  const QString saved = dir.filePath(QStringLiteral("files/default.ini"));
  fileDialogs.answers.push_back(saved);
  sheet->OnSaveConfig();
  EXPECT_TRUE(boxes.texts.empty());
  EXPECT_EQ(Banner(), Zh() ? QStringLiteral("default.ini – 未连接转换器")
                           : QStringLiteral("default.ini – no converter connected"));

  // Connect keeps the edit on the pages; the banner says where.
  Connect();
  ASSERT_TRUE(sheet->Port().IsOpen());
  EXPECT_EQ(CanField("idEdit").text(), QStringLiteral("00 00 01 23"));
  EXPECT_EQ(Banner(), ConnectedBanner(GetParam()) + QStringLiteral(" – default.ini"));
  EXPECT_EQ(Requests(kWriteRequestTrace), 0);
}

INSTANTIATE_TEST_SUITE_P(Builds, OfflineEditingTest,
                         testing::Values(Build::English, Build::Chinese), BuildName);

}  // namespace
}  // namespace corvane::test
