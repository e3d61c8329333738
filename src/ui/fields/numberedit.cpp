/*
 * Answers the filtering base class's two questions, key and text, with one test: every character
 * must be an ASCII digit.
 */
#include "numberedit.h"

#include <QKeyEvent>

#include "typedtext.h"

namespace corvane {
namespace {

bool AllDigits(const QString& text) {
  for (const QChar c : text) {
    if (c < u'0' || c > u'9') return false;
  }
  return true;
}

}  // namespace

NumberEdit::NumberEdit(QWidget* parent) : FilteredEdit(parent) {}

bool NumberEdit::TakesKey(const QKeyEvent& event) const {
  const QString typed = TypedText(event);
  // Empty means the key types no character, so editing keys and shortcuts pass.
  return typed.isEmpty() || AllDigits(typed);
}

bool NumberEdit::TakesText(const QString& text) const { return AllDigits(text); }

}  // namespace corvane
