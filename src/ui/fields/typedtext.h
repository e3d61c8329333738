// Which key presses type characters into a line edit, and which characters.
#pragma once

#include <QString>

class QKeyEvent;

namespace corvane {

// The text a key press would insert into a QLineEdit as typed characters:
// the event's printable text when no Ctrl shortcut is held. Empty for
// editing keys (Delete, arrows, Backspace, Return), for shortcuts and for
// control characters; those are not typing.
QString TypedText(const QKeyEvent& event);

// True when the Ctrl key (with or without Shift, but not Alt or Meta) is
// held, which turns a letter key into a control character (Ctrl+C = 0x03).
bool IsControlChord(const QKeyEvent& event);

}  // namespace corvane
