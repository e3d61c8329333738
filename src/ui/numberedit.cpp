/*
 * A line edit that lets in only decimal digits. It checks both typed keys and input-method
 * commits; everything else goes to QLineEdit unchanged.
 */
#include "numberedit.h"

#include <QInputMethodEvent>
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

NumberEdit::NumberEdit(QWidget* parent) : QLineEdit(parent) {}

void NumberEdit::keyPressEvent(QKeyEvent* event) {
  const QString typed = TypedText(*event);
  // An empty typed text passes on to QLineEdit, so only keys whose text holds a non-digit are
  // dropped.
  if (!typed.isEmpty() && !AllDigits(typed)) {
    event->accept();  // swallowed: nothing inserted, nothing passed on
    return;
  }
  QLineEdit::keyPressEvent(event);
}

void NumberEdit::inputMethodEvent(QInputMethodEvent* event) {
  // An empty commit string counts as all digits, so pre-edit updates still pass.
  if (!AllDigits(event->commitString())) {
    // Finish the composition without inserting its result.
    QInputMethodEvent dropped;
    QLineEdit::inputMethodEvent(&dropped);
    event->accept();
    return;
  }
  QLineEdit::inputMethodEvent(event);
}

}  // namespace corvane
