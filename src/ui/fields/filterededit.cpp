#include "filterededit.h"

#include <QInputMethodEvent>
#include <QKeyEvent>

namespace corvane {

void FilteredEdit::keyPressEvent(QKeyEvent* event) {
  if (!TakesKey(*event)) {
    event->accept();  // swallowed, not passed on to the page either
    return;
  }
  QLineEdit::keyPressEvent(event);
}

void FilteredEdit::inputMethodEvent(QInputMethodEvent* event) {
  if (!TakesText(event->commitString())) {
    // Finish the composition without inserting its result.
    QInputMethodEvent dropped;
    QLineEdit::inputMethodEvent(&dropped);
    event->accept();
    return;
  }
  QLineEdit::inputMethodEvent(event);
}

}  // namespace corvane
