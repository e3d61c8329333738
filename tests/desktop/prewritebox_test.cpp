// The box before a Write of values the converter would not hold as shown,
// on a real desktop: a modal box in the build's language whose default
// button is Cancel, so that Return and Esc both send nothing; a real
// click on Write anyway sends the values.
#include <gtest/gtest.h>

#include <QApplication>

#include "desktoptesting.h"

namespace corvane::test {
namespace {

class PreWriteBoxTest : public DesktopWindowTest, public testing::WithParamInterface<Build> {
 protected:
  bool Zh() const { return GetParam() == Build::Chinese; }

  // A real click on Write, with the check's box answered by `keys` (or, with
  // none, a click on the button of `answer`).
  void WriteAnswering(const std::string& keys, Answer answer = Answer::Cancel) {
    const std::size_t asked = answered.asked.size();
    answered.answerKeys = keys;
    answered.answer = answer;
    ASSERT_TRUE(WaitFor([&] { return sheet->isActiveWindow(); }));
    ClickOn(sheet->WriteButton());
    ASSERT_TRUE(WaitFor([&] { return answered.asked.size() == asked + 1; })) << "no box";
    ASSERT_TRUE(WaitFor([&] { return QApplication::activeModalWidget() == nullptr; }))
        << "the box stayed";
  }
};

TEST_P(PreWriteBoxTest, ReturnAndEscCancelAClickWritesAnyway) {
  ConnectAndRead(GetParam());
  answered.shown.clear();
  sheet->Tabs().setCurrentIndex(0);
  List(sheet->TranPage(), "modeList").setCurrentIndex(1);
  sheet->TranPage().ApplyControlRules();
  QLineEdit& interval = Field(sheet->TranPage(), "intervalEdit");
  ClickOn(interval);
  ASSERT_TRUE(WaitFor([&] { return QApplication::focusWidget() == &interval; }));
  Keys("ctrl+a");
  ASSERT_EQ(Desktop().Run({"xdotool", "type", "--delay", "20", "300"}).status, 0);
  ASSERT_TRUE(WaitFor([&] { return interval.text() == QStringLiteral("300"); }));

  for (const char* keys : {"Return", "Escape"}) {
    SCOPED_TRACE(keys);
    WriteAnswering(keys);
    if (HasFatalFailure()) return;
    const AnsweredBoxes::AskedBox& box = answered.asked.back();
    EXPECT_TRUE(box.modal);
    EXPECT_EQ(box.caption, Zh() ? QStringLiteral("配置") : QStringLiteral("Configration"));
    const QString writeAnyway =
        Zh() ? QStringLiteral("仍然写入(&W)") : QStringLiteral("&Write anyway");
    const QString cancel = Zh() ? QStringLiteral("取消") : QStringLiteral("Cancel");
    EXPECT_EQ(box.buttons.size(), 2);
    EXPECT_TRUE(box.buttons.contains(writeAnyway)) << box.buttons.join(';').toStdString();
    EXPECT_EQ(box.defaultButton, cancel);
    EXPECT_TRUE(box.text.contains(QLatin1String("TranSpace=300"))) << box.text.toStdString();
    EXPECT_EQ(Requests(kWriteRequestTrace), 0);
    EXPECT_TRUE(answered.shown.empty());  // no result box
    EXPECT_EQ(interval.text(), QStringLiteral("300"));
  }

  WriteAnswering({}, Answer::Keep);
  ASSERT_TRUE(WaitFor([&] { return answered.shown.size() == 1; })) << "no result box";
  EXPECT_EQ(Requests(kWriteRequestTrace), 1);
  EXPECT_TRUE(WaitFor([&] { return sheet->isActiveWindow(); })) << "the focus did not come back";
}

INSTANTIATE_TEST_SUITE_P(Builds, PreWriteBoxTest, testing::Values(Build::English, Build::Chinese),
                         BuildName);

}  // namespace
}  // namespace corvane::test
