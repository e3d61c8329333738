// Undo of the commands that replace the pages' values: Read, Default and
// Open. Ctrl+Z outside a text field and the banner's menu entry bring back
// the values and the enabled states the pages had, without running a page
// rule and without sending anything, for many levels.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QMenu>

#include "windowtesting.h"

namespace corvane::test {
namespace {

// Picks entry `index` with the keyboard, so the list reports a user choice
// and the page's rules run.
void Choose(QComboBox& list, int index) {
  list.setCurrentIndex(index == 0 ? 1 : index - 1);
  QTest::keyClick(&list, index == 0 ? Qt::Key_Up : Qt::Key_Down);
  ASSERT_EQ(list.currentIndex(), index);
}

// Every enabled and shown state of the three pages' controls, by name.
std::map<QString, std::pair<bool, bool>> States(const CCORVANESheet& sheet) {
  std::map<QString, std::pair<bool, bool>> states;
  for (const QWidget* page : std::initializer_list<const QWidget*>{
           &sheet.TranPage(), &sheet.SerialPage(), &sheet.CanPage()}) {
    for (const QWidget* child : page->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
      if (child->objectName().isEmpty()) continue;
      states[child->objectName()] = {child->isEnabled(), !child->isHidden()};
    }
  }
  return states;
}

class PagesUndoTest : public WindowFixture, public testing::WithParamInterface<Build> {
 protected:
  void ConnectTo(const ConverterConfig& converter) {
    StartConverter({"--model", "A", "--block", BlockHex(converter)});
    Open(GetParam());
    Connect();
    ASSERT_TRUE(sheet->Port().IsOpen());
    sheet->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(sheet.get()));
  }

  // Ctrl+Z with the focus on `control`.
  void UndoKeyOn(QWidget& control) {
    control.setFocus(Qt::OtherFocusReason);
    QTest::keyClick(&control, Qt::Key_Z, Qt::ControlModifier);
  }

  QString UndoText() const { return sheet->UndoAction().text(); }
  bool Zh() const { return GetParam() == Build::Chinese; }
  int Frames() const { return Requests("rx F7 F8"); }
};

// A Read that brings another conversion mode keeps the previous mode's
// enabling (the pages' rules do not run on a Read); Undo brings back the
// values and exactly those states.
TEST_P(PagesUndoTest, UndoReadBringsBackValuesAndStates) {
  ConverterConfig converter = RecordUnlikeFactory();
  converter.CanFiterMode = 0;
  converter.CanAcptMaskLeft = "00 0F";
  ConnectTo(converter);
  QComboBox& mode = List(sheet->TranPage(), "modeList");
  Choose(mode, 2);  // MODBUS: the rule greys the numbers and the boxes
  Field(sheet->CanPage(), "idEdit").setText(QStringLiteral("00 00 04 56"));
  const ConverterConfig before = Shown();
  const auto statesBefore = States(*sheet);
  EXPECT_FALSE(sheet->UndoAction().isEnabled());

  Click(sheet->ReadButton());
  ASSERT_EQ(boxes.texts.size(), 1u);
  ASSERT_NE(Shown(), before);
  EXPECT_EQ(UndoText(), Zh() ? QStringLiteral("撤销读配置(&U)") : QStringLiteral("&Undo Read"));
  const int framesAfterRead = Frames();

  UndoKeyOn(List(sheet->SerialPage(), "baudRateList"));
  EXPECT_EQ(Shown(), before);
  EXPECT_EQ(States(*sheet), statesBefore);
  EXPECT_EQ(Frames(), framesAfterRead);
  EXPECT_EQ(boxes.texts.size(), 1u);
  EXPECT_FALSE(sheet->UndoAction().isEnabled());
  EXPECT_EQ(UndoText(), Zh() ? QStringLiteral("撤销(&U)") : QStringLiteral("&Undo"));
  // The profile keeps what was read.
  EXPECT_TRUE(ProfileBytes().contains("TranMode=1\n"));
}

// Default fills the mask with ones and enables it; Undo brings back the
// cleared box's zeros, greyed, and the typed register pair of Custom.
TEST_P(PagesUndoTest, UndoDefaultAndOpenFromTheBannersMenu) {
  ConnectTo(FactoryConfig(Build::English));
  CCanPage& can = sheet->CanPage();
  auto& customMask = Child<QCheckBox>(can, "customMaskCheck");
  QTest::mouseClick(&customMask, Qt::LeftButton, Qt::NoModifier,
                    customMask.rect().center());  // cleared: mask zeros, greyed
  ASSERT_FALSE(customMask.isChecked());
  Choose(List(can, "baudRateList"), 0);
  Field(can, "btr0Edit").setText(QStringLiteral("4f"));
  const ConverterConfig before = Shown();
  const auto statesBefore = States(*sheet);

  sheet->OnDefault();
  EXPECT_EQ(Field(can, "acptMaskEdit").text(), QStringLiteral("FF FF FF FF"));
  const QString path = dir.filePath(QStringLiteral("site.ini"));
  {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("[CORVANE]\nTranSpace=9\n");
  }
  fileDialogs.answers.push_back(path);
  sheet->OnOpenConfig();
  EXPECT_EQ(Shown().TranSpace, 9);
  EXPECT_EQ(sheet->DeviceBar().BannerStatus().text(),
            ConnectedBanner(GetParam()) + QStringLiteral(" – site.ini"));

  // The banner's menu names what it undoes.
  const QList<QAction*> menu = sheet->DeviceBar().Banner().actions();
  ASSERT_TRUE(menu.contains(&sheet->UndoAction()));
  EXPECT_EQ(UndoText(), Zh() ? QStringLiteral("撤销打开(&U)") : QStringLiteral("&Undo Open"));
  sheet->UndoAction().trigger();
  EXPECT_EQ(Shown().TranSpace, 2);
  EXPECT_TRUE(sheet->DeviceBar().BannerStatus().text().isEmpty() ||
              !sheet->DeviceBar().BannerStatus().text().contains(QLatin1String("site.ini")));
  EXPECT_EQ(UndoText(), Zh() ? QStringLiteral("撤销默认值(&U)") : QStringLiteral("&Undo Default"));
  sheet->UndoAction().trigger();
  EXPECT_EQ(Shown(), before);
  EXPECT_EQ(States(*sheet), statesBefore);
  EXPECT_EQ(Field(can, "acptMaskEdit").text(), QStringLiteral("00 00 00 00"));
  EXPECT_FALSE(Field(can, "acptMaskEdit").isEnabled());
  EXPECT_EQ(Field(can, "btr0Edit").text(), QStringLiteral("4f"));
  EXPECT_EQ(Requests(kWriteRequestTrace), 0);
}

// At least ten levels, each bringing back its own values.
TEST_P(PagesUndoTest, ManyLevels) {
  ConnectTo(FactoryConfig(Build::English));
  QLineEdit& id = Field(sheet->CanPage(), "idEdit");
  constexpr int kLevels = CCORVANESheet::kUndoLevels;
  static_assert(kLevels >= 10);
  for (int i = 0; i < kLevels; ++i) {
    id.setText(QStringLiteral("00 00 00 %1").arg(i, 2, 10, QLatin1Char('0')));
    sheet->OnDefault();
  }
  for (int i = kLevels - 1; i >= 0; --i) {
    ASSERT_TRUE(sheet->UndoAction().isEnabled()) << i;
    UndoKeyOn(sheet->DefaultButton());
    EXPECT_EQ(id.text(), QStringLiteral("00 00 00 %1").arg(i, 2, 10, QLatin1Char('0')));
  }
  EXPECT_FALSE(sheet->UndoAction().isEnabled());
}

// In a text field Ctrl+Z is the field's: a hexadecimal field drops it, a
// number field undoes its own typing; the pages' Undo stays for later.
TEST_P(PagesUndoTest, CtrlZInATextFieldIsTheFields) {
  ConnectTo(FactoryConfig(Build::English));
  sheet->OnDefault();
  QLineEdit& id = Field(sheet->CanPage(), "idEdit");
  id.setText(QStringLiteral("00 00 00 42"));
  sheet->Tabs().setCurrentWidget(&sheet->CanPage());
  UndoKeyOn(id);
  EXPECT_EQ(id.text(), QStringLiteral("00 00 00 42"));
  EXPECT_TRUE(sheet->UndoAction().isEnabled());

  sheet->Tabs().setCurrentWidget(&sheet->TranPage());
  Choose(List(sheet->TranPage(), "modeList"), 1);
  QLineEdit& interval = Field(sheet->TranPage(), "intervalEdit");
  ASSERT_TRUE(interval.isEnabled());
  interval.setFocus(Qt::OtherFocusReason);
  interval.selectAll();
  QTest::keyClicks(&interval, QStringLiteral("5"));
  QTest::keyClick(&interval, Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(interval.text(), QStringLiteral("2"));
  EXPECT_TRUE(sheet->UndoAction().isEnabled());
  EXPECT_EQ(id.text(), QStringLiteral("00 00 00 42"));
}

INSTANTIATE_TEST_SUITE_P(Builds, PagesUndoTest, testing::Values(Build::English, Build::Chinese),
                         BuildName);

// A failed Read changed nothing: nothing to undo.
using FailedReadUndoTest = WindowFixture;
TEST_F(FailedReadUndoTest, LeavesNothingToUndo) {
  StartConverter({"--silent"});
  Open(Build::English);
  Connect();
  ASSERT_TRUE(sheet->Port().IsOpen());  // the English build does not probe
  Click(sheet->ReadButton());
  ASSERT_EQ(boxes.texts.size(), 1u);
  EXPECT_FALSE(sheet->UndoAction().isEnabled());
}

}  // namespace
}  // namespace corvane::test
