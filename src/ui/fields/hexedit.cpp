#include "hexedit.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QStyleHints>
#include <algorithm>
#include <optional>

#include "typedtext.h"

namespace corvane {
namespace {

constexpr char16_t kBackspace = 0x08;
constexpr char16_t kCopy = 0x03;       // Ctrl+C
constexpr char16_t kPaste = 0x16;      // Ctrl+V
constexpr char16_t kUndo = 0x1A;       // Ctrl+Z (with Shift: redo)
constexpr char16_t kSelectAll = 0x01;  // Ctrl+A
constexpr char16_t kDel = 0x7F;        // Ctrl+Backspace

bool IsAccepted(QChar c) {
  const char16_t u = c.unicode();
  return (u >= u'0' && u <= u'9') || (u >= u'A' && u <= u'F') || (u >= u'a' && u <= u'f') ||
         u == u' ' || u == kBackspace || u == kCopy || u == kPaste || u == kUndo || u == kSelectAll;
}

bool AllAccepted(const QString& text) {
  return std::all_of(text.begin(), text.end(), IsAccepted);
}

// The characters a key press types, the way a character filter sees them:
// Ctrl with a letter is a control code (Ctrl+C 0x03, Ctrl+X 0x18), Backspace
// is 0x08 (0x7F with Ctrl), other keys type their printable text. Nothing for
// keys that type no character. The key and its modifiers decide, not the
// event's text, which differs between platforms for the Ctrl chords.
std::optional<QString> TypedCharacters(const QKeyEvent& event) {
  const int key = event.key();
  const bool control = IsControlChord(event);
  if (key == Qt::Key_Backspace) {
    const Qt::KeyboardModifiers others = event.modifiers() & (Qt::AltModifier | Qt::MetaModifier);
    if (others) return std::nullopt;
    return QString(QChar(control ? kDel : kBackspace));
  }
  if (control) {
    if (key >= Qt::Key_A && key <= Qt::Key_Z) {
      return QString(QChar(static_cast<char16_t>(key - Qt::Key_A + 1)));
    }
    return std::nullopt;
  }
  const QString typed = TypedText(event);
  if (typed.isEmpty()) return std::nullopt;
  return typed;
}

// A context-menu entry with Qt's own text for line edits (so that Qt's
// catalogue translates it) and, where the field takes it, its key.
QAction* AddEntry(QMenu& menu, const char* name, const char* text, const QKeySequence& key,
                  bool enabled) {
  QString label = QCoreApplication::translate("QLineEdit", text);
  if (!key.isEmpty() && QGuiApplication::styleHints()->showShortcutsInContextMenus())
    label += QLatin1Char('\t') + key.toString(QKeySequence::NativeText);
  QAction* action = menu.addAction(label);
  action->setObjectName(QLatin1String(name));
  action->setEnabled(enabled);
  return action;
}

}  // namespace

CHexEdit::CHexEdit(QWidget* parent) : FilteredEdit(parent), m_lengthLimit(maxLength()) {
  connect(this, &QLineEdit::textChanged, this, &CHexEdit::FollowLengthLimit);
}

void CHexEdit::SetLengthLimit(int characters) {
  m_lengthLimit = characters;
  FollowLengthLimit();
}

void CHexEdit::SetTextUnfiltered(const QString& text) {
  // QLineEdit cuts text at its maximum length, so make room first.
  setMaxLength(std::max<int>(m_lengthLimit, static_cast<int>(text.size())));
  setText(text);
}

void CHexEdit::FollowLengthLimit() {
  // A text beyond the limit leaves no room to type, and shrinks the room as
  // it is shortened, until the limit itself binds.
  const int wanted = std::max<int>(m_lengthLimit, static_cast<int>(text().size()));
  if (maxLength() != wanted) setMaxLength(wanted);
}

bool CHexEdit::TakesKey(const QKeyEvent& event) const {
  const std::optional<QString> typed = TypedCharacters(event);
  return !typed || AllAccepted(*typed);
}

bool CHexEdit::TakesText(const QString& text) const { return AllAccepted(text); }

void CHexEdit::keyPressEvent(QKeyEvent* event) {
  // Ctrl+H types the Backspace character, which the field takes as such.
  if (event->key() == Qt::Key_H && IsControlChord(*event)) {
    backspace();
    event->accept();
    return;
  }
  FilteredEdit::keyPressEvent(event);
}

QMenu* CHexEdit::CreateContextMenu() {
  auto* menu = new QMenu(this);
  const bool editable = !isReadOnly();
  const bool selection = hasSelectedText();
  const bool pastable = !QApplication::clipboard()->text().isEmpty();
  connect(AddEntry(*menu, "edit-undo", "&Undo", QKeySequence(Qt::ControlModifier | Qt::Key_Z),
                   editable && isUndoAvailable()),
          &QAction::triggered, this, &QLineEdit::undo);
  connect(AddEntry(*menu, "edit-redo", "&Redo",
                   QKeySequence(Qt::ControlModifier | Qt::ShiftModifier | Qt::Key_Z),
                   editable && isRedoAvailable()),
          &QAction::triggered, this, &QLineEdit::redo);
  menu->addSeparator();
  connect(AddEntry(*menu, "edit-cut", "Cu&t", QKeySequence(Qt::ShiftModifier | Qt::Key_Delete),
                   editable && selection),
          &QAction::triggered, this, &QLineEdit::cut);
  connect(AddEntry(*menu, "edit-copy", "&Copy", QKeySequence(Qt::ControlModifier | Qt::Key_C),
                   selection),
          &QAction::triggered, this, &QLineEdit::copy);
  connect(AddEntry(*menu, "edit-paste", "&Paste", QKeySequence(Qt::ControlModifier | Qt::Key_V),
                   editable && pastable),
          &QAction::triggered, this, &QLineEdit::paste);
  connect(
      AddEntry(*menu, "edit-delete", "Delete", QKeySequence(Qt::Key_Delete), editable && selection),
      &QAction::triggered, this, &QLineEdit::del);
  menu->addSeparator();
  connect(AddEntry(*menu, "select-all", "Select All", QKeySequence(Qt::ControlModifier | Qt::Key_A),
                   !text().isEmpty() && selectedText() != text()),
          &QAction::triggered, this, &QLineEdit::selectAll);
  return menu;
}

void CHexEdit::contextMenuEvent(QContextMenuEvent* event) {
  QMenu* menu = CreateContextMenu();
  menu->setAttribute(Qt::WA_DeleteOnClose);
  menu->popup(event->globalPos());
}

}  // namespace corvane
