#include "typedtext.h"

#include <QKeyEvent>

namespace corvane {

bool IsControlChord(const QKeyEvent& event) {
  const Qt::KeyboardModifiers chord = event.modifiers() & (Qt::ControlModifier | Qt::AltModifier |
                                                           Qt::MetaModifier | Qt::ShiftModifier);
  return chord == Qt::ControlModifier || chord == (Qt::ControlModifier | Qt::ShiftModifier);
}

QString TypedText(const QKeyEvent& event) {
  if (IsControlChord(event)) return {};
  const QString text = event.text();
  if (text.isEmpty()) return {};
  for (const QChar c : text) {
    // Backspace, Delete, Return, Escape and Tab come with control characters
    // on some platforms; they are editing or dialog keys, not typing.
    if (!c.isPrint()) return {};
  }
  return text;
}

}  // namespace corvane
