#include "messageboxes.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGridLayout>
#include <QMessageBox>
#include <QSpacerItem>

namespace corvane {

void QtMessageBoxes::Present(const QString& caption, const QString& text, MessageIcon icon,
                             QWidget* parent) {
  const QMessageBox::Icon picture =
      icon == MessageIcon::Warning ? QMessageBox::Warning : QMessageBox::NoIcon;
  QMessageBox box(picture, caption, text, QMessageBox::Ok, parent);
  // The window manager elides a caption that its title bar cannot hold
  // ("Confi…tion"), and a box is only as wide as its text and button need.
  // Room for the caption, in the bold title font, and for the title bar's
  // buttons: up to four squares, about twice the font's height each, with
  // a square's worth of margins.
  QFont titleFont = QApplication::font("QMdiSubWindowTitleBar");
  titleFont.setBold(true);
  const QFontMetrics title(titleFont);
  const int wanted = title.horizontalAdvance(caption) + 10 * title.height();
  if (auto* grid = qobject_cast<QGridLayout*>(box.layout())) {
    grid->addItem(new QSpacerItem(wanted, 0, QSizePolicy::Minimum, QSizePolicy::Fixed),
                  grid->rowCount(), 0, 1, grid->columnCount());
  }
  box.exec();
}

}  // namespace corvane
