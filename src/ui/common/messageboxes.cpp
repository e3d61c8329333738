#include "messageboxes.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGridLayout>
#include <QMessageBox>
#include <QPushButton>
#include <QSpacerItem>

namespace corvane {

namespace {

// The window manager elides a caption that its title bar cannot hold
// ("Confi…tion"), and a box is only as wide as its text and buttons need.
// Room for the caption, in the bold title font, and for the title bar's
// buttons: up to four squares, about twice the font's height each, with a
// square's worth of margins.
void MakeRoomForCaption(QMessageBox& box, const QString& caption) {
  QFont titleFont = QApplication::font("QMdiSubWindowTitleBar");
  titleFont.setBold(true);
  const QFontMetrics title(titleFont);
  const int wanted = title.horizontalAdvance(caption) + 10 * title.height();
  if (auto* grid = qobject_cast<QGridLayout*>(box.layout())) {
    grid->addItem(new QSpacerItem(wanted, 0, QSizePolicy::Minimum, QSizePolicy::Fixed),
                  grid->rowCount(), 0, 1, grid->columnCount());
  }
}

}  // namespace

void QtMessageBoxes::Present(const QString& caption, const QString& text, MessageIcon icon,
                             QWidget* parent) {
  const QMessageBox::Icon picture =
      icon == MessageIcon::Warning ? QMessageBox::Warning : QMessageBox::NoIcon;
  QMessageBox box(picture, caption, text, QMessageBox::Ok, parent);
  MakeRoomForCaption(box, caption);
  box.exec();
}

Answer QtMessageBoxes::PresentQuestion(const Question& question, QWidget* parent) {
  QMessageBox box(question.warning ? QMessageBox::Warning : QMessageBox::Question, question.caption,
                  question.text, QMessageBox::NoButton, parent);
  // Buttons of our own rather than Qt's standard ones, whose texts are
  // Qt's catalogue's: the question reads in the build's language whether
  // or not that catalogue is installed.
  QPushButton* keep = box.addButton(question.keepButton, QMessageBox::AcceptRole);
  QPushButton* discard = nullptr;
  if (!question.discardButton.isEmpty()) {
    discard = box.addButton(question.discardButton, QMessageBox::DestructiveRole);
    discard->setObjectName(QStringLiteral("discardButton"));
  }
  QPushButton* cancel = box.addButton(question.cancelButton, QMessageBox::RejectRole);
  keep->setObjectName(QStringLiteral("keepButton"));
  cancel->setObjectName(QStringLiteral("cancelButton"));
  box.setDefaultButton(question.defaultAnswer == Answer::Cancel ? cancel : keep);
  box.setEscapeButton(cancel);
  MakeRoomForCaption(box, question.caption);
  box.exec();
  if (box.clickedButton() == keep) return Answer::Keep;
  if (discard != nullptr && box.clickedButton() == discard) return Answer::Discard;
  return Answer::Cancel;
}

}  // namespace corvane
