/*
 * Shows a modal box with one OK button and blocks until it is closed; any icon other than Warning
 * shows no picture.
 */
#include "messageboxes.h"

#include <QMessageBox>

namespace corvane {

void QtMessageBoxes::Present(const QString& caption, const QString& text, MessageIcon icon,
                             QWidget* parent) {
  const QMessageBox::Icon picture =
      icon == MessageIcon::Warning ? QMessageBox::Warning : QMessageBox::NoIcon;
  QMessageBox box(picture, caption, text, QMessageBox::Ok, parent);
  box.exec();
}

}  // namespace corvane
