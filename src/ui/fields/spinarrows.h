// A pair of up-down arrows attached to a number field.
#pragma once

#include <QWidget>

class QLineEdit;
class QToolButton;

namespace corvane {

// Steps the number in its buddy field by one per click (repeating while
// held) and per Up or Down key pressed in the field. The step starts from
// the field's number (from the lower bound when the field holds no clean
// number), stops at the ends of the range without wrapping and writes the
// result into the field as a decimal number. The arrows never restrict what
// is typed, never take the focus and are greyed whenever the field is.
class SpinArrows : public QWidget {
  Q_OBJECT

 public:
  SpinArrows(QLineEdit& buddy, QWidget* parent);

  // Sets the bounds of the arrows (not of the field), lower <= upper.
  void SetRange(int lower, int upper);
  int Lower() const { return m_lower; }
  int Upper() const { return m_upper; }

  // One step as a click does: +1 for the up arrow, -1 for the down arrow.
  void Step(int delta);

  QLineEdit& Buddy() const { return m_buddy; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  QLineEdit& m_buddy;
  QToolButton* m_up;
  QToolButton* m_down;
  int m_lower = 0;
  int m_upper = 100;
};

}  // namespace corvane
