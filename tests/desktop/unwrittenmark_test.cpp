// The unwritten-changes mark and the close question agree on a real
// desktop: after Reads, Defaults, Undos (the window's and a text field's)
// and Writes, done with real clicks and keys, a close by the window manager
// asks exactly when the banner shows the mark, and closes at once when it
// does not.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>

#include "desktoptesting.h"

namespace corvane::test {
namespace {

enum class Step {
  Read,           // a real click on Read, its box answered with Return
  Write,          // a real click on Write, likewise
  Default,        // a real click on Default
  Undo,           // Ctrl+Z with the focus on a list
  TypeId,         // the identifier typed over with real keys
  UndoInIdField,  // Ctrl+Z in the identifier field
};

struct MarkCase {
  const char* name;
  Build build;
  std::vector<Step> steps;  // after Connect and a first Read
  bool marked;              // whether the pages then differ from the converter
};

void PrintTo(const MarkCase& c, std::ostream* out) {
  *out << c.name;
}

const MarkCase kMarkCases[] = {
    // Back past the session's first Read: the start-up values, which the
    // converter does not hold.
    {"UndoPastTheFirstRead",
     Build::English,
     {Step::Default, Step::Default, Step::Undo, Step::Undo, Step::Undo},
     true},
    {"UndoBackToTheValuesRead",
     Build::Chinese,
     {Step::Default, Step::Default, Step::Undo, Step::Undo},
     false},
    {"UndoOfOneDefaultOfTwo", Build::English, {Step::Default, Step::Default, Step::Undo}, true},
    {"TypingUndoneInItsField", Build::Chinese, {Step::TypeId, Step::UndoInIdField}, false},
    {"TypingKept", Build::English, {Step::TypeId}, true},
    {"UndoneReadWritten", Build::Chinese, {Step::Undo, Step::Write}, false},
};

class UnwrittenMarkTest : public DesktopWindowTest, public testing::WithParamInterface<MarkCase> {
 protected:
  bool BannerShowsMark() const {
    const QString banner = sheet->DeviceBar().BannerStatus().text();
    return banner.contains(GetParam().build == Build::Chinese
                               ? QStringLiteral("有未写入的更改")
                               : QStringLiteral("unwritten changes"));
  }

  void ClickAndAnswer(QPushButton& button) {
    const std::size_t before = answered.shown.size();
    ASSERT_TRUE(WaitFor([&] { return sheet->isActiveWindow(); }));
    ClickOn(button);
    ASSERT_TRUE(WaitFor([&] { return answered.shown.size() == before + 1; })) << "no box";
  }

  // Counts the window's Defaults and Undos as their signals come.
  void CountCommands() {
    QObject::connect(&sheet->DefaultButton(), &QPushButton::clicked, [this] { ++m_defaults; });
    QObject::connect(&sheet->UndoAction(), &QAction::triggered, [this] { ++m_undos; });
  }

  void Run(Step step) {
    QLineEdit& id = Field(sheet->CanPage(), "idEdit");
    switch (step) {
      case Step::Read:
        return ClickAndAnswer(sheet->ReadButton());
      case Step::Write:
        return ClickAndAnswer(sheet->WriteButton());
      case Step::Default: {
        const int before = m_defaults;
        ASSERT_TRUE(WaitFor([&] { return sheet->isActiveWindow(); }));
        ClickOn(sheet->DefaultButton());
        ASSERT_TRUE(WaitFor([&] { return m_defaults == before + 1; })) << "no Default";
        return;
      }
      case Step::Undo: {
        const int before = m_undos;
        sheet->Tabs().setCurrentIndex(1);
        TabTo(List(sheet->SerialPage(), "parityList"));
        Keys("ctrl+z");
        ASSERT_TRUE(WaitFor([&] { return m_undos == before + 1; })) << "Ctrl+Z did not undo";
        return;
      }
      case Step::TypeId:
        m_idBeforeTyping = id.text();
        sheet->Tabs().setCurrentIndex(2);
        ClickOn(id);
        ASSERT_TRUE(WaitFor([&] { return QApplication::focusWidget() == &id; }));
        Keys("ctrl+a");
        ASSERT_EQ(Desktop().Run({"xdotool", "type", "--delay", "20", "00 00 00 42"}).status, 0);
        ASSERT_TRUE(WaitFor([&] { return id.text() == QStringLiteral("00 00 00 42"); }));
        return;
      case Step::UndoInIdField: {
        const int before = m_undos;
        ASSERT_TRUE(id.hasFocus());
        Keys("ctrl+z");
        ASSERT_TRUE(WaitFor([&] { return id.text() == m_idBeforeTyping; }))
            << "Ctrl+Z left " << id.text().toStdString();
        EXPECT_EQ(m_undos, before) << "the window's Undo ran instead of the field's";
        return;
      }
    }
  }

  int m_defaults = 0;
  int m_undos = 0;
  QString m_idBeforeTyping;
};

TEST_P(UnwrittenMarkTest, TheCloseQuestionComesExactlyWithTheMark) {
  ConnectAndRead(GetParam().build);
  CountCommands();
  answered.shown.clear();
  for (const Step step : GetParam().steps) {
    Run(step);
    if (HasFatalFailure()) return;
  }
  ASSERT_TRUE(WaitFor([&] { return sheet->HasUnwrittenChanges() == BannerShowsMark(); }));
  EXPECT_EQ(sheet->HasUnwrittenChanges(), GetParam().marked);

  answered.answer = Answer::Cancel;
  const bool marked = BannerShowsMark();
  ASSERT_TRUE(Desktop().CloseByWindowManager(static_cast<X11Session::WindowId>(sheet->winId())));
  if (marked) {
    ASSERT_TRUE(WaitFor([&] { return answered.asked.size() == 1; })) << "no question";
    EXPECT_TRUE(answered.asked[0].modal);
    EXPECT_TRUE(WaitFor([&] { return sheet->isActiveWindow(); }));
    EXPECT_TRUE(sheet->isVisible());
  } else {
    ASSERT_TRUE(WaitFor([&] { return !sheet->isVisible(); })) << "the window stayed";
    EXPECT_TRUE(answered.asked.empty()) << answered.asked.front().text.toStdString();
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, UnwrittenMarkTest, testing::ValuesIn(kMarkCases),
                         [](const testing::TestParamInfo<MarkCase>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
}  // namespace corvane::test
