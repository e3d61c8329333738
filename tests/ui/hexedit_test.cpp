#include "hexedit.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QMenu>
#include <QTest>
#include <functional>
#include <memory>

namespace corvane {
namespace {

class HexEditTest : public testing::Test {
 protected:
  void SetUp() override {
    edit.SetLengthLimit(11);
    edit.show();
    edit.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&edit));
    edit.setFocus();
    edit.setText(QStringLiteral("12 34"));
    edit.setCursorPosition(2);
    QApplication::clipboard()->setText(QStringLiteral("xyz"));
  }

  void Press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::keyClick(&edit, key, modifiers);
  }

  CHexEdit edit;
};

// An entry of the field's standard context menu, by its (English) text.
QAction* MenuEntry(QMenu& menu, const QString& text) {
  for (QAction* action : menu.actions()) {
    if (action->text().startsWith(text)) return action;
  }
  return nullptr;
}

using Action = std::function<void(QWidget*)>;

Action Type(char c) {
  return [c](QWidget* w) { QTest::keyClick(w, c); };
}
Action Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  return [key, modifiers](QWidget* w) { QTest::keyClick(w, key, modifiers); };
}
Action Text(const QString& text) {
  return [text](QWidget* w) {
    QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, text, Qt::NoModifier);
  };
}

struct KeyCase {
  const char* name;
  Action press;
  const char* after;  // from "12 34" with the caret after "12"
  int caret;
};

class HexEditKeyTest : public HexEditTest, public testing::WithParamInterface<KeyCase> {};

TEST_P(HexEditKeyTest, KeyFromMiddleOfText) {
  GetParam().press(&edit);
  EXPECT_EQ(QString::fromUtf8(GetParam().after), edit.text());
  EXPECT_EQ(GetParam().caret, edit.cursorPosition());
}

INSTANTIATE_TEST_SUITE_P(
    Typed, HexEditKeyTest,
    testing::Values(
        // Hexadecimal digits of both cases and the blank go in as typed.
        KeyCase{"lower_a", Type('a'), "12a 34", 3}, KeyCase{"upper_A", Type('A'), "12A 34", 3},
        KeyCase{"lower_f", Type('f'), "12f 34", 3}, KeyCase{"upper_F", Type('F'), "12F 34", 3},
        KeyCase{"digit_0", Type('0'), "120 34", 3}, KeyCase{"digit_9", Type('9'), "129 34", 3},
        KeyCase{"space", Type(' '), "12  34", 3},
        KeyCase{"backspace", Key(Qt::Key_Backspace), "1 34", 1},
        // Everything else typed leaves text and caret alone.
        KeyCase{"letter_g", Type('g'), "12 34", 2}, KeyCase{"letter_G", Type('G'), "12 34", 2},
        KeyCase{"letter_x", Type('x'), "12 34", 2}, KeyCase{"minus", Type('-'), "12 34", 2},
        KeyCase{"plus", Type('+'), "12 34", 2}, KeyCase{"colon", Type(':'), "12 34", 2},
        KeyCase{"chinese", Text(QStringLiteral("中")), "12 34", 2},
        KeyCase{"latin1", Text(QStringLiteral("é")), "12 34", 2},
        KeyCase{"ctrl_x", Key(Qt::Key_X, Qt::ControlModifier), "12 34", 2},
        KeyCase{"ctrl_a", Key(Qt::Key_A, Qt::ControlModifier), "12 34", 2},
        KeyCase{"ctrl_backspace", Key(Qt::Key_Backspace, Qt::ControlModifier), "12 34", 2},
        // Keys that type nothing edit as usual.
        KeyCase{"delete", Key(Qt::Key_Delete), "1234", 2},
        KeyCase{"left", Key(Qt::Key_Left), "12 34", 1},
        KeyCase{"home", Key(Qt::Key_Home), "12 34", 0},
        KeyCase{"end", Key(Qt::Key_End), "12 34", 5},
        // Pasting is not filtered.
        KeyCase{"ctrl_v", Key(Qt::Key_V, Qt::ControlModifier), "12xyz 34", 5},
        KeyCase{"shift_insert", Key(Qt::Key_Insert, Qt::ShiftModifier), "12xyz 34", 5}),
    [](const testing::TestParamInfo<KeyCase>& info) { return std::string(info.param.name); });

TEST_F(HexEditTest, DroppedKeyKeepsTheSelection) {
  edit.setSelection(1, 3);
  for (const char c : {'g', 'x', '-'}) QTest::keyClick(&edit, c);
  Press(Qt::Key_A, Qt::ControlModifier);
  EXPECT_EQ(QStringLiteral("12 34"), edit.text());
  EXPECT_EQ(QStringLiteral("2 3"), edit.selectedText());
}

TEST_F(HexEditTest, SpaceGoesAnywhere) {
  edit.setCursorPosition(0);
  QTest::keyClicks(&edit, QStringLiteral("  "));
  edit.setCursorPosition(4);
  QTest::keyClick(&edit, ' ');
  EXPECT_EQ(QStringLiteral("  12  34"), edit.text());
}

TEST_F(HexEditTest, ClipboardKeys) {
  QClipboard* clipboard = QApplication::clipboard();

  edit.setSelection(0, 2);
  Press(Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(QStringLiteral("12"), clipboard->text());

  edit.setSelection(3, 2);
  Press(Qt::Key_Insert, Qt::ControlModifier);
  EXPECT_EQ(QStringLiteral("34"), clipboard->text());

  clipboard->setText(QStringLiteral("kept"));
  edit.setSelection(0, 2);
  Press(Qt::Key_X, Qt::ControlModifier);  // no cut by Ctrl+X
  EXPECT_EQ(QStringLiteral("12 34"), edit.text());
  EXPECT_EQ(QStringLiteral("kept"), clipboard->text());

  Press(Qt::Key_Delete, Qt::ShiftModifier);  // but Shift+Delete cuts
  EXPECT_EQ(QStringLiteral(" 34"), edit.text());
  EXPECT_EQ(QStringLiteral("12"), clipboard->text());
}

TEST_F(HexEditTest, UndoOnlyFromTheMenu) {
  QTest::keyClick(&edit, 'a');
  Press(Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(QStringLiteral("12a 34"), edit.text());

  const std::unique_ptr<QMenu> menu(edit.createStandardContextMenu());
  QAction* undo = MenuEntry(*menu, QStringLiteral("&Undo"));
  ASSERT_NE(nullptr, undo);
  undo->trigger();
  EXPECT_EQ(QStringLiteral("12 34"), edit.text());
}

TEST_F(HexEditTest, MenuPasteIsNotFiltered) {
  QApplication::clipboard()->setText(QStringLiteral("G-h"));
  const std::unique_ptr<QMenu> menu(edit.createStandardContextMenu());
  QAction* paste = MenuEntry(*menu, QStringLiteral("&Paste"));
  ASSERT_NE(nullptr, paste);
  paste->trigger();
  EXPECT_EQ(QStringLiteral("12G-h 34"), edit.text());
}

TEST_F(HexEditTest, InputMethodResultsOnlyWhenHexadecimal) {
  QInputMethodEvent chinese;
  chinese.setCommitString(QStringLiteral("中文"));
  QApplication::sendEvent(&edit, &chinese);
  EXPECT_EQ(QStringLiteral("12 34"), edit.text());

  QInputMethodEvent hex;
  hex.setCommitString(QStringLiteral("ab"));
  QApplication::sendEvent(&edit, &hex);
  EXPECT_EQ(QStringLiteral("12ab 34"), edit.text());
}

TEST_F(HexEditTest, LengthLimitBindsTypingAndPasting) {
  edit.SetLengthLimit(5);
  edit.setText(QStringLiteral("00 0"));
  edit.end(false);
  QTest::keyClicks(&edit, QStringLiteral("12"));
  EXPECT_EQ(QStringLiteral("00 01"), edit.text());

  edit.setText(QStringLiteral("00 0"));
  edit.end(false);
  Press(Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(QStringLiteral("00 0x"), edit.text());
}

TEST_F(HexEditTest, ProgramTextShownWholeBeyondTheLimit) {
  edit.SetLengthLimit(2);
  edit.SetTextUnfiltered(QStringLiteral("xy!z"));
  EXPECT_EQ(QStringLiteral("xy!z"), edit.text());

  edit.end(false);
  QTest::keyClick(&edit, 'a');  // no room while too long
  Press(Qt::Key_Backspace);
  Press(Qt::Key_Backspace);
  QTest::keyClick(&edit, 'a');
  EXPECT_EQ(QStringLiteral("xy"), edit.text());
  Press(Qt::Key_Backspace);
  QTest::keyClicks(&edit, QStringLiteral("ab"));
  EXPECT_EQ(QStringLiteral("xa"), edit.text());

  edit.SetTextUnfiltered(QStringLiteral("1"));
  QTest::keyClicks(&edit, QStringLiteral("23"));
  EXPECT_EQ(QStringLiteral("12"), edit.text());
}

}  // namespace
}  // namespace corvane
