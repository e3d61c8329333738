// A single-line field that takes only the digits 0 to 9 when typed.
#pragma once

#include "filterededit.h"

namespace corvane {

// Like a number-only edit control: a typed character other than a digit is
// dropped without any reaction. Editing keys without a character (Delete,
// arrows, Home, End), Backspace and the Ctrl shortcuts work as in any field.
// Pasted text and text set by the program are taken as they are, so the
// field may hold any text; reading it as a number is the exchange's job.
class NumberEdit : public FilteredEdit {
  Q_OBJECT

 public:
  explicit NumberEdit(QWidget* parent = nullptr);

 protected:
  bool TakesKey(const QKeyEvent& event) const override;
  bool TakesText(const QString& text) const override;
};

}  // namespace corvane
