// Unwritten changes: the banner shows when the pages differ from what was
// last read, written, opened or saved, and closing such a window asks
// once, in the build's language, what to do with them.
#include <gtest/gtest.h>

#include <QLabel>

#include "windowtesting.h"

namespace corvane::test {
namespace {

class UnwrittenChangesTest : public WindowFixture, public testing::WithParamInterface<Build> {
 protected:
  void ConnectAndRead() {
    StartConverter({"--model", "A", "--block", BlockHex(RecordUnlikeFactory())});
    Open(GetParam());
    Connect();
    ASSERT_TRUE(sheet->Port().IsOpen());
    Click(sheet->ReadButton());
    ASSERT_EQ(boxes.texts.size(), 1u);
    boxes.texts.clear();
  }

  QString Banner() const { return sheet->DeviceBar().BannerStatus().text(); }
  bool BannerShowsChanges() const {
    return Banner().contains(Zh() ? QStringLiteral("有未写入的更改")
                                  : QStringLiteral("unwritten changes"));
  }
  bool Zh() const { return GetParam() == Build::Chinese; }
  QLineEdit& Id() const { return Field(sheet->CanPage(), "idEdit"); }

  // The buttons of the last question, left to right.
  QStringList Buttons() const {
    const Question& q = boxes.questions.back();
    return {q.keepButton, q.discardButton, q.cancelButton};
  }
};

TEST_P(UnwrittenChangesTest, TheBannerFollowsThePages) {
  ConnectAndRead();
  EXPECT_FALSE(sheet->HasUnwrittenChanges());
  EXPECT_EQ(Banner(), ConnectedBanner(GetParam()));

  const QString id = Id().text();
  Id().setText(QStringLiteral("00 00 00 42"));
  EXPECT_TRUE(sheet->HasUnwrittenChanges());
  EXPECT_TRUE(BannerShowsChanges()) << Banner().toStdString();
  EXPECT_FALSE(sheet->DeviceBar().BannerStatus().isHidden());
  Id().setText(id);  // back as read
  EXPECT_FALSE(BannerShowsChanges());

  // A number field that holds no number differs from any number.
  Field(sheet->TranPage(), "intervalEdit").setText(QString());
  EXPECT_TRUE(BannerShowsChanges());
  Field(sheet->TranPage(), "intervalEdit").setText(QStringLiteral("7"));
  EXPECT_FALSE(BannerShowsChanges());

  sheet->OnDefault();
  EXPECT_TRUE(BannerShowsChanges());
  Click(sheet->WriteButton());
  EXPECT_FALSE(BannerShowsChanges());
  Id().setText(QStringLiteral("00 00 00 43"));
  Click(sheet->ReadButton());
  EXPECT_FALSE(BannerShowsChanges());
  EXPECT_TRUE(boxes.questions.empty());
}

// A first start's Connect puts the preset's registers on the pages: that
// is nobody's change, and closing does not ask.
TEST_P(UnwrittenChangesTest, ConnectOnAFirstStartChangesNothingToAskAbout) {
  StartConverter({"--model", "A"});
  Open(GetParam());
  Connect();
  ASSERT_TRUE(sheet->Port().IsOpen());
  EXPECT_EQ(Field(sheet->CanPage(), "btr0Edit").text(), QStringLiteral("01"));
  EXPECT_FALSE(sheet->HasUnwrittenChanges());
  sheet->close();
  EXPECT_FALSE(sheet->isVisible());
  EXPECT_TRUE(boxes.questions.empty());
}

TEST_P(UnwrittenChangesTest, ClosingWhileConnectedAsksToWrite) {
  ConnectAndRead();
  Id().setText(QStringLiteral("00 00 00 42"));

  // Cancel: nothing happens.
  boxes.answers = {Answer::Cancel};
  sheet->close();
  ASSERT_EQ(boxes.questions.size(), 1u);
  const QStringList writeButtons =
      Zh() ? QStringList{QStringLiteral("写配置(&W)"), QStringLiteral("放弃(&D)"),
                         QStringLiteral("取消")}
           : QStringList{QStringLiteral("&Write"), QStringLiteral("&Discard"),
                         QStringLiteral("Cancel")};
  EXPECT_EQ(Buttons(), writeButtons);
  EXPECT_EQ(boxes.questions[0].caption,
            Zh() ? QStringLiteral("配置") : QStringLiteral("Configration"));
  EXPECT_EQ(boxes.questions[0].text,
            Zh() ? QStringLiteral("页面上的参数尚未写入转换器。关闭前写入吗？")
                 : QStringLiteral("The values on the pages have not been written to the converter. "
                                  "Write them before closing?"));
  EXPECT_TRUE(sheet->isVisible());
  EXPECT_TRUE(sheet->Port().IsOpen());
  EXPECT_EQ(Requests(kWriteRequestTrace), 0);

  // Write: sent and stored, then the window closes.
  boxes.answers = {Answer::Keep};
  sheet->close();
  EXPECT_EQ(boxes.questions.size(), 2u);
  EXPECT_EQ(Requests(kWriteRequestTrace), 1);
  ASSERT_EQ(boxes.texts.size(), 1u);  // the Write's own result box
  EXPECT_FALSE(sheet->isVisible());
  EXPECT_FALSE(sheet->Port().IsOpen());
  EXPECT_TRUE(ProfileBytes().contains("CanID=00 00 00 42\n"));
}

TEST_P(UnwrittenChangesTest, AWriteThatFailsKeepsTheWindowOpen) {
  ConnectAndRead();
  Id().setText(QStringLiteral("00 00 00 42"));
  sim.Stop();
  boxes.answers = {Answer::Keep};
  sheet->close();
  ASSERT_EQ(boxes.texts.size(), 1u);
  EXPECT_EQ(FirstLine(boxes.texts[0]),
            Zh() ? QStringLiteral("通信出错！") : QStringLiteral("Communication Error!"));
  EXPECT_TRUE(sheet->isVisible());
  EXPECT_TRUE(sheet->HasUnwrittenChanges());
}

TEST_P(UnwrittenChangesTest, DiscardClosesWithoutStoringAnything) {
  ConnectAndRead();
  const QByteArray profileBefore = ProfileBytes();
  Id().setText(QStringLiteral("00 00 00 42"));
  boxes.answers = {Answer::Discard};
  sheet->close();
  EXPECT_EQ(boxes.questions.size(), 1u);
  EXPECT_FALSE(sheet->isVisible());
  EXPECT_EQ(ProfileBytes(), profileBefore);
  EXPECT_EQ(Requests(kWriteRequestTrace), 0);
}

TEST_P(UnwrittenChangesTest, ClosingWithoutAConverterAsksToSave) {
  StartConverter({"--model", "A", "--block", BlockHex(RecordUnlikeFactory())});
  Open(GetParam());
  Connect();
  Click(sheet->ReadButton());
  Connect();  // disconnected again, the pages greyed with the values read
  ASSERT_FALSE(sheet->Port().IsOpen());
  // Default would start a configuration without a converter; not pressed.
  EXPECT_TRUE(sheet->DefaultButton().isEnabled());
  EXPECT_FALSE(sheet->HasUnwrittenChanges());

  const QString site = dir.filePath(QStringLiteral("site.ini"));
  {
    QFile file(site);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("[CORVANE]\nTranSpace=9\n");
  }
  fileDialogs.answers = {site};
  sheet->OnOpenConfig();
  Field(sheet->TranPage(), "intervalEdit").setText(QStringLiteral("8"));

  const QString saved = dir.filePath(QStringLiteral("saved.ini"));
  fileDialogs.answers = {QString(), saved};  // the first Save… is cancelled
  boxes.answers = {Answer::Keep, Answer::Keep};
  sheet->close();
  ASSERT_EQ(boxes.questions.size(), 1u);
  const QStringList saveButtons =
      Zh() ? QStringList{QStringLiteral("保存(&S)…"), QStringLiteral("放弃(&D)"),
                         QStringLiteral("取消")}
           : QStringList{QStringLiteral("&Save…"), QStringLiteral("&Discard"),
                         QStringLiteral("Cancel")};
  EXPECT_EQ(Buttons(), saveButtons);
  EXPECT_TRUE(sheet->isVisible());
  sheet->close();
  EXPECT_EQ(boxes.questions.size(), 2u);
  EXPECT_FALSE(sheet->isVisible());
  QFile file(saved);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_TRUE(file.readAll().contains("\nTranSpace=8\n"));
  EXPECT_FALSE(ProfileBytes().contains("TranSpace=8"));
}

// Each Undo leaves the mark comparing the pages with what was last read,
// written, opened or saved: undoing the session's first Read brings back
// the start-up values, which the converter does not hold.
TEST_P(UnwrittenChangesTest, UndoKeepsTheMarkTrue) {
  StartConverter({"--model", "A", "--block", BlockHex(RecordUnlikeFactory())});
  Open(GetParam());
  Connect();
  ASSERT_TRUE(sheet->Port().IsOpen());
  const ConverterConfig startUp = Shown();
  Click(sheet->ReadButton());
  const ConverterConfig read = Shown();
  ASSERT_NE(read, startUp);
  EXPECT_FALSE(sheet->HasUnwrittenChanges());

  sheet->OnDefault();
  sheet->OnDefault();
  EXPECT_TRUE(BannerShowsChanges());
  sheet->OnUndo();  // the second Default: the factory values again
  EXPECT_TRUE(sheet->HasUnwrittenChanges());
  EXPECT_TRUE(BannerShowsChanges());
  sheet->OnUndo();  // the first Default: the values read
  EXPECT_EQ(Shown(), read);
  EXPECT_FALSE(sheet->HasUnwrittenChanges());
  EXPECT_FALSE(BannerShowsChanges());
  sheet->OnUndo();  // the Read: the start-up values, not the converter's
  EXPECT_EQ(Shown(), startUp);
  EXPECT_TRUE(sheet->HasUnwrittenChanges());
  EXPECT_TRUE(BannerShowsChanges()) << Banner().toStdString();

  boxes.answers = {Answer::Cancel};
  sheet->close();
  EXPECT_EQ(boxes.questions.size(), 1u);
  EXPECT_TRUE(sheet->isVisible());

  // Written: the converter holds the start-up values now.
  Click(sheet->WriteButton());
  EXPECT_FALSE(sheet->HasUnwrittenChanges());
  sheet->close();
  EXPECT_EQ(boxes.questions.size(), 1u);
  EXPECT_FALSE(sheet->isVisible());
}

// An Open undone leaves the pages unlike the file last opened.
TEST_P(UnwrittenChangesTest, UndoOpenComparesWithTheFileOpened) {
  ConnectAndRead();
  const QString site = dir.filePath(QStringLiteral("site.ini"));
  {
    QFile file(site);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("[CORVANE]\nTranSpace=9\n");
  }
  fileDialogs.answers = {site};
  sheet->OnOpenConfig();
  EXPECT_FALSE(sheet->HasUnwrittenChanges());
  sheet->OnUndo();
  EXPECT_NE(Shown().TranSpace, 9);
  EXPECT_TRUE(sheet->HasUnwrittenChanges());
}

// A close asked for while the question is up adds no second question.
TEST_P(UnwrittenChangesTest, AsksOncePerClose) {
  ConnectAndRead();
  Id().setText(QStringLiteral("00 00 00 42"));
  boxes.onAsk = [&] { sheet->close(); };
  boxes.answers = {Answer::Cancel};
  sheet->close();
  EXPECT_EQ(boxes.questions.size(), 1u);
  EXPECT_TRUE(sheet->isVisible());
}

INSTANTIATE_TEST_SUITE_P(Builds, UnwrittenChangesTest,
                         testing::Values(Build::English, Build::Chinese), BuildName);

}  // namespace
}  // namespace corvane::test
