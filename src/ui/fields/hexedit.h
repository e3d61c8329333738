// The entry field of register, identifier and filter values: hexadecimal
// digits and blanks as typed characters, nothing else.
#pragma once

#include "filterededit.h"

class QMenu;

namespace corvane {

// Filters typed characters only. Passed: 0-9, A-F, a-f (case kept), space,
// Backspace, Ctrl+C, Ctrl+V, and Ctrl+Z (undo; with Shift, redo) and
// Ctrl+A (select all), which work as in any line edit. Every other typed
// character (other letters, punctuation, Ctrl+X, Ctrl+Y, anything outside
// ASCII, input-method results) is dropped without a sound; text, caret and
// selection stay.
// Keys that type nothing keep their editing role (Delete, arrows, Home, End,
// Shift+Delete, Ctrl+Insert, Shift+Insert), Ctrl+H deletes as Backspace does
// (it types the Backspace character), and pasted text, dropped text and text
// set by the program are not filtered. The field holds no value of its own;
// the owning page exchanges its text.
class CHexEdit : public FilteredEdit {
  Q_OBJECT

 public:
  explicit CHexEdit(QWidget* parent = nullptr);

  // Limits typing and pasting to `characters`. Text longer than that, set by
  // the program, stays whole.
  void SetLengthLimit(int characters);
  int LengthLimit() const { return m_lengthLimit; }

  // Shows `text` in full, even beyond the length limit (a value from the
  // profile is shown as stored); the limit again binds once the text fits.
  void SetTextUnfiltered(const QString& text);

  // The field's context menu, which the caller owns: Undo, Redo, Cut, Copy,
  // Paste, Delete and Select All, each enabled when it can act. An entry
  // shows a shortcut only where that key works in this field: Ctrl+Z,
  // Ctrl+Shift+Z, Shift+Del for Cut, Ctrl+C, Ctrl+V, Del, Ctrl+A. Texts are
  // Qt's own, in the running language.
  QMenu* CreateContextMenu();

 protected:
  bool TakesKey(const QKeyEvent& event) const override;
  bool TakesText(const QString& text) const override;
  void keyPressEvent(QKeyEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  void FollowLengthLimit();

  int m_lengthLimit;
};

}  // namespace corvane
