/*
 * Tests CHexEdit, a line edit whose typing keeps only hexadecimal digits and blanks while pasting,
 * its own context menu and the usual editing keys work unfiltered. A length limit binds what the
 * user types or pastes but not text set through SetTextUnfiltered. The fixture shows and focuses a
 * real window so that QTest key clicks reach the field, and each test starts from "12 34" with the
 * caret after "12" and "xyz" on the clipboard. Key cases are built as std::function actions so
 * that one parameterized test covers characters, keys and raw text events. The menu tests compare
 * each entry's effect with the key it shows.
 */
#include "hexedit.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QInputMethodEvent>
#include <QMenu>
#include <QStyleHints>
#include <QTest>
#include <functional>
#include <memory>

namespace corvane {
namespace {

class HexEditTest : public testing::Test {
 protected:
  // The order matters: the window must be active and focused before any key click, and the ASSERT
  // stops the test if activation never happens. The limit of 11 leaves room for every case.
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
// Key_unknown with a text carries characters that have no Qt::Key, such as "中" or "é".
Action Text(const QString& text) {
  return [text](QWidget* w) {
    QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, text, Qt::NoModifier);
  };
}

struct KeyCase {
  const char* name;
  Action press;
  // Expected text after the action, with the expected caret in `caret`.
  const char* after;  // from "12 34" with the caret after "12"
  int caret;
};

class HexEditKeyTest : public HexEditTest, public testing::WithParamInterface<KeyCase> {};

TEST_P(HexEditKeyTest, KeyFromMiddleOfText) {
  GetParam().press(&edit);
  EXPECT_EQ(QString::fromUtf8(GetParam().after), edit.text());
  EXPECT_EQ(GetParam().caret, edit.cursorPosition());
}

// A worked example: Backspace removes the "2" and leaves "1 34" with the caret at 1. Delete
// removes the blank and leaves "1234" with the caret at 2. A paste inserts the three characters of
// "xyz", which moves the caret from 2 to 5.
INSTANTIATE_TEST_SUITE_P(
    Typed, HexEditKeyTest,
    testing::Values(
        // Hexadecimal digits of both cases and the blank go in as typed.
        KeyCase{"lower_a", Type('a'), "12a 34", 3}, KeyCase{"upper_A", Type('A'), "12A 34", 3},
        KeyCase{"lower_f", Type('f'), "12f 34", 3}, KeyCase{"upper_F", Type('F'), "12F 34", 3},
        KeyCase{"digit_0", Type('0'), "120 34", 3}, KeyCase{"digit_9", Type('9'), "129 34", 3},
        KeyCase{"space", Type(' '), "12  34", 3},
        KeyCase{"backspace", Key(Qt::Key_Backspace), "1 34", 1},
        // Ctrl+H types the Backspace character.
        KeyCase{"ctrl_h", Key(Qt::Key_H, Qt::ControlModifier), "1 34", 1},
        // Everything else typed leaves text and caret alone.
        KeyCase{"letter_g", Type('g'), "12 34", 2}, KeyCase{"letter_G", Type('G'), "12 34", 2},
        KeyCase{"letter_x", Type('x'), "12 34", 2}, KeyCase{"minus", Type('-'), "12 34", 2},
        KeyCase{"plus", Type('+'), "12 34", 2}, KeyCase{"colon", Type(':'), "12 34", 2},
        KeyCase{"chinese", Text(QStringLiteral("中")), "12 34", 2},
        KeyCase{"latin1", Text(QStringLiteral("é")), "12 34", 2},
        KeyCase{"ctrl_x", Key(Qt::Key_X, Qt::ControlModifier), "12 34", 2},
        KeyCase{"ctrl_y", Key(Qt::Key_Y, Qt::ControlModifier), "12 34", 2},
        KeyCase{"ctrl_backspace", Key(Qt::Key_Backspace, Qt::ControlModifier), "12 34", 2},
        // Ctrl+A selects everything, as in any line edit; the caret goes to
        // the end.
        KeyCase{"ctrl_a", Key(Qt::Key_A, Qt::ControlModifier), "12 34", 5},
        // Keys that type nothing edit as usual.
        KeyCase{"delete", Key(Qt::Key_Delete), "1234", 2},
        KeyCase{"left", Key(Qt::Key_Left), "12 34", 1},
        KeyCase{"home", Key(Qt::Key_Home), "12 34", 0},
        KeyCase{"end", Key(Qt::Key_End), "12 34", 5},
        // Pasting is not filtered.
        KeyCase{"ctrl_v", Key(Qt::Key_V, Qt::ControlModifier), "12xyz 34", 5},
        KeyCase{"shift_insert", Key(Qt::Key_Insert, Qt::ShiftModifier), "12xyz 34", 5}),
    [](const testing::TestParamInfo<KeyCase>& info) { return std::string(info.param.name); });

// Selection (1, 3) is "2 3". Dropped characters and Ctrl+X must neither replace nor clear it.
TEST_F(HexEditTest, DroppedKeyKeepsTheSelection) {
  edit.setSelection(1, 3);
  for (const char c : {'g', 'x', '-'}) QTest::keyClick(&edit, c);
  Press(Qt::Key_X, Qt::ControlModifier);
  EXPECT_EQ(QStringLiteral("12 34"), edit.text());
  EXPECT_EQ(QStringLiteral("2 3"), edit.selectedText());
}

// Ctrl+A then typing replaces the whole text; the filter still drops what
// it always dropped.
TEST_F(HexEditTest, SelectAllThenRetype) {
  // In "7g-f" the 7 replaces the selection, g and - are dropped and f is appended, giving "7f".
  Press(Qt::Key_A, Qt::ControlModifier);
  EXPECT_EQ(QStringLiteral("12 34"), edit.selectedText());
  QTest::keyClicks(&edit, QStringLiteral("7g-f"));
  EXPECT_EQ(QStringLiteral("7f"), edit.text());
}

TEST_F(HexEditTest, SpaceGoesAnywhere) {
  edit.setCursorPosition(0);
  QTest::keyClicks(&edit, QStringLiteral("  "));
  // In "  12 34" position 4 is after "12", so a third blank doubles the gap in the middle.
  edit.setCursorPosition(4);
  QTest::keyClick(&edit, ' ');
  EXPECT_EQ(QStringLiteral("  12  34"), edit.text());
}

TEST_F(HexEditTest, ClipboardKeys) {
  QClipboard* clipboard = QApplication::clipboard();

  // Ctrl+C copies "12"; Ctrl+Insert then copies the selection (3, 2), which is "34".
  edit.setSelection(0, 2);
  Press(Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(QStringLiteral("12"), clipboard->text());

  edit.setSelection(3, 2);
  Press(Qt::Key_Insert, Qt::ControlModifier);
  EXPECT_EQ(QStringLiteral("34"), clipboard->text());

  // A marker text on the clipboard proves that Ctrl+X left it untouched.
  clipboard->setText(QStringLiteral("kept"));
  edit.setSelection(0, 2);
  Press(Qt::Key_X, Qt::ControlModifier);  // no cut by Ctrl+X
  EXPECT_EQ(QStringLiteral("12 34"), edit.text());
  EXPECT_EQ(QStringLiteral("kept"), clipboard->text());

  Press(Qt::Key_Delete, Qt::ShiftModifier);  // but Shift+Delete cuts
  EXPECT_EQ(QStringLiteral(" 34"), edit.text());
  EXPECT_EQ(QStringLiteral("12"), clipboard->text());
}

// Ctrl+Z undoes typing, a paste and a cut as in any line edit, and
// Ctrl+Shift+Z redoes; the menu's Undo does the same.
TEST_F(HexEditTest, UndoAndRedoKeys) {
  // Each step undoes only the last edit: typing, then a paste, then a Shift+Delete cut.
  QTest::keyClick(&edit, 'a');
  Press(Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(QStringLiteral("12 34"), edit.text());
  Press(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(QStringLiteral("12a 34"), edit.text());

  Press(Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(QStringLiteral("12axyz 34"), edit.text());
  Press(Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(QStringLiteral("12a 34"), edit.text());

  edit.setSelection(0, 3);
  Press(Qt::Key_Delete, Qt::ShiftModifier);
  EXPECT_EQ(QStringLiteral(" 34"), edit.text());
  Press(Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(QStringLiteral("12a 34"), edit.text());

  // CreateContextMenu hands over a menu that the unique_ptr deletes.
  const std::unique_ptr<QMenu> menu(edit.CreateContextMenu());
  QAction* undo = MenuEntry(*menu, QStringLiteral("&Undo"));
  ASSERT_NE(nullptr, undo);
  undo->trigger();
  EXPECT_EQ(QStringLiteral("12 34"), edit.text());
}

TEST_F(HexEditTest, MenuPasteIsNotFiltered) {
  // Clipboard text with non-hexadecimal characters goes in whole at the caret.
  QApplication::clipboard()->setText(QStringLiteral("G-h"));
  const std::unique_ptr<QMenu> menu(edit.CreateContextMenu());
  QAction* paste = MenuEntry(*menu, QStringLiteral("&Paste"));
  ASSERT_NE(nullptr, paste);
  paste->trigger();
  EXPECT_EQ(QStringLiteral("12G-h 34"), edit.text());
}

// The field's own menu: its entries, and for each the key it shows.
struct MenuCase {
  const char* name;      // object name of the entry
  const char* text;      // its text before the shortcut
  const char* shown;     // the key shown next to it, empty for none
  const char* standard;  // the key toolkits usually bind to it
  // Redo is tried with the typing undone, so that it has something to redo.
  bool afterUndo = false;  // tried with the typing undone (for Redo)
};

// Cut shows Shift+Del rather than its usual Ctrl+X, matching the clipboard test; every other entry
// shows the usual key.
const MenuCase kMenu[] = {
    {"edit-undo", "&Undo", "Ctrl+Z", "Ctrl+Z"},
    {"edit-redo", "&Redo", "Ctrl+Shift+Z", "Ctrl+Shift+Z", true},
    {"edit-cut", "Cu&t", "Shift+Del", "Ctrl+X"},
    {"edit-copy", "&Copy", "Ctrl+C", "Ctrl+C"},
    {"edit-paste", "&Paste", "Ctrl+V", "Ctrl+V"},
    {"edit-delete", "Delete", "Del", "Del"},
    {"select-all", "Select All", "Ctrl+A", "Ctrl+A"},
};

class HexEditMenuTest : public HexEditTest {
 protected:
  void SetUp() override {
    HexEditTest::SetUp();
    // Turns on shortcut display so that each entry's text carries a tab followed by the key shown.
    QGuiApplication::styleHints()->setShowShortcutsInContextMenus(true);
  }

  // From "12 34" with "2 3" selected after typing "a" at the start (and,
  // `afterUndo`, undoing it).
  void Prepare(bool afterUndo = false) {
    edit.setText(QStringLiteral("12 34"));
    edit.setCursorPosition(0);
    QTest::keyClick(&edit, 'a');
    if (afterUndo) edit.undo();
    edit.setSelection(2, 3);
    QApplication::clipboard()->setText(QStringLiteral("xyz"));
  }
  struct State {
    QString text, selected, clipboard;
    bool operator==(const State&) const = default;
  };
  State Now() const {
    return {edit.text(), edit.selectedText(), QApplication::clipboard()->text()};
  }
  QAction* Entry(QMenu& menu, const char* name) {
    return menu.findChild<QAction*>(QLatin1String(name));
  }
};

// Each entry is first checked by triggering it from a fresh Prepare, with the resulting state
// compared to a second Prepare to prove it changed something. The shown key is then pressed from
// that same start and must reach the same state.
TEST_F(HexEditMenuTest, OffersExactlyTheEntriesAndShowsOnlyKeysThatWork) {
  Prepare();
  const std::unique_ptr<QMenu> menu(edit.CreateContextMenu());
  QStringList texts;
  for (QAction* action : menu->actions()) {
    if (!action->isSeparator()) texts << action->text().section(QLatin1Char('\t'), 0, 0);
  }
  EXPECT_EQ(QStringList({"&Undo", "&Redo", "Cu&t", "&Copy", "&Paste", "Delete", "Select All"}),
            texts);

  for (const MenuCase& c : kMenu) {
    SCOPED_TRACE(c.name);
    Prepare(c.afterUndo);
    const std::unique_ptr<QMenu> fresh(edit.CreateContextMenu());
    QAction* entry = Entry(*fresh, c.name);
    ASSERT_NE(nullptr, entry);
    ASSERT_TRUE(entry->isEnabled());
    EXPECT_EQ(QString::fromLatin1(c.shown), entry->text().section(QLatin1Char('\t'), 1));
    entry->trigger();
    const State byMenu = Now();
    Prepare(c.afterUndo);
    EXPECT_NE(byMenu, Now()) << "the entry did nothing";

    // The shown key does what the entry does; the usual key of an entry
    // that shows none does nothing here.
    const State before = Now();
    // Uses the shown key when there is one, and otherwise the usual key, which is then expected to
    // leave the state unchanged.
    QTest::keySequence(&edit, QKeySequence(QString::fromLatin1(*c.shown ? c.shown : c.standard)));
    EXPECT_EQ(*c.shown ? byMenu : before, Now());
  }
}

TEST_F(HexEditMenuTest, EntriesAreEnabledOnlyWhenTheyCanAct) {
  // With no text, no undo history and an empty clipboard, no entry has anything to act on.
  edit.setText(QString());  // also forgets what there was to undo
  QApplication::clipboard()->clear();
  const std::unique_ptr<QMenu> empty(edit.CreateContextMenu());
  for (const MenuCase& c : kMenu) EXPECT_FALSE(Entry(*empty, c.name)->isEnabled()) << c.name;
}

TEST_F(HexEditMenuTest, RightClickOpensThisMenu) {
  // A mouse context-menu event at the centre must open this field's menu as the active popup,
  // recognized by its object names.
  QContextMenuEvent click(QContextMenuEvent::Mouse, edit.rect().center(),
                          edit.mapToGlobal(edit.rect().center()));
  QApplication::sendEvent(&edit, &click);
  auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget());
  ASSERT_NE(nullptr, popup);
  EXPECT_NE(nullptr, Entry(*popup, "select-all"));
  EXPECT_NE(nullptr, Entry(*popup, "edit-redo"));
  popup->close();
}

// A commit string is taken or dropped as a whole: "中文" changes nothing, and "ab" goes in at the
// caret to give "12ab 34".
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
  // "00 0" leaves one free character: of the typed "12" only the 1 fits, and of the pasted "xyz"
  // only the x fits.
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
  // Text set by the program may exceed the limit. Typing then adds nothing until the text is
  // shorter than the limit: "xy!z" becomes "xy" after two Backspaces and still takes no "a". After
  // one more Backspace only the "a" of "ab" fits.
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

  // A short unfiltered text leaves room for typing up to the limit: "1" plus "23" gives "12".
  edit.SetTextUnfiltered(QStringLiteral("1"));
  QTest::keyClicks(&edit, QStringLiteral("23"));
  EXPECT_EQ(QStringLiteral("12"), edit.text());
}

}  // namespace
}  // namespace corvane
