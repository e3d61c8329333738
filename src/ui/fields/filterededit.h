// A single-line field that drops typed characters it does not take, like
// an edit control with a character filter: pasted text and text set by the
// program pass unfiltered, and keys that type nothing keep their editing
// role.
#pragma once

#include <QLineEdit>

namespace corvane {

class FilteredEdit : public QLineEdit {
  Q_OBJECT

 public:
  using QLineEdit::QLineEdit;

 protected:
  // False to drop the key press: nothing inserted, no sound, caret and
  // selection kept.
  virtual bool TakesKey(const QKeyEvent& event) const = 0;
  // False to drop what an input method composed.
  virtual bool TakesText(const QString& text) const = 0;

  void keyPressEvent(QKeyEvent* event) override;
  void inputMethodEvent(QInputMethodEvent* event) override;
};

}  // namespace corvane
