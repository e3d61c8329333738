#include "hexedit.h"

#include <QKeyEvent>
#include <algorithm>
#include <optional>

#include "typedtext.h"

namespace corvane {
namespace {

constexpr char16_t kBackspace = 0x08;
constexpr char16_t kCopy = 0x03;   // Ctrl+C
constexpr char16_t kPaste = 0x16;  // Ctrl+V
constexpr char16_t kDel = 0x7F;    // Ctrl+Backspace

bool IsAccepted(QChar c) {
  const char16_t u = c.unicode();
  return (u >= u'0' && u <= u'9') || (u >= u'A' && u <= u'F') || (u >= u'a' && u <= u'f') ||
         u == u' ' || u == kBackspace || u == kCopy || u == kPaste;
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

}  // namespace corvane
