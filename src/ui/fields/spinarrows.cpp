/*
 * Puts two auto-repeating arrow buttons beside a line edit and steps its decimal number within the
 * bounds. Clicks, and Up and Down keys caught by the event filter on the buddy, all go through
 * Step, which reads the text, adds the delta, clamps it and writes it back. The same filter keeps
 * the arrows enabled or greyed with the buddy.
 */
#include "spinarrows.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QToolButton>
#include <algorithm>
#include <cstdint>

#include "integertext.h"

namespace corvane {
namespace {

QToolButton* MakeArrow(Qt::ArrowType arrow, const char* name, QWidget* parent) {
  auto* button = new QToolButton(parent);
  button->setObjectName(QLatin1String(name));
  button->setArrowType(arrow);
  button->setAutoRepeat(true);
  button->setFocusPolicy(Qt::NoFocus);
  return button;
}

}  // namespace

SpinArrows::SpinArrows(QLineEdit& buddy, QWidget* parent)
    : QWidget(parent),
      m_buddy(buddy),
      m_up(MakeArrow(Qt::UpArrow, "upArrow", this)),
      m_down(MakeArrow(Qt::DownArrow, "downArrow", this)) {
  setFocusPolicy(Qt::NoFocus);
  setEnabled(buddy.isEnabled());
  connect(m_up, &QToolButton::clicked, this, [this] { Step(+1); });
  connect(m_down, &QToolButton::clicked, this, [this] { Step(-1); });
  m_buddy.installEventFilter(this);
}

void SpinArrows::SetRange(int lower, int upper) {
  m_lower = lower;
  m_upper = upper;
}

void SpinArrows::Step(int delta) {
  // 64 bits keep start + delta from overflowing at INT32_MAX or INT32_MIN.
  const std::int64_t start = ReadWholeInteger(m_buddy.text().toStdString()).value_or(m_lower);
  // Example: text "abc" with range 0 to 100 starts at 0; Up gives 1 and writes "1", while Down
  // clamps to 0, equals start, and leaves "abc".
  const std::int64_t next = std::clamp<std::int64_t>(start + delta, m_lower, m_upper);
  // At an end the field is left alone, text and all.
  if (next != start) m_buddy.setText(QString::number(next));
}

bool SpinArrows::eventFilter(QObject* watched, QEvent* event) {
  if (watched == &m_buddy) {
    if (event->type() == QEvent::EnabledChange) {
      setEnabled(m_buddy.isEnabled());
    } else if (event->type() == QEvent::KeyPress) {
      const int key = static_cast<QKeyEvent*>(event)->key();
      if (key == Qt::Key_Up || key == Qt::Key_Down) {
        Step(key == Qt::Key_Up ? +1 : -1);
        return true;
      }
    }
  }
  return QWidget::eventFilter(watched, event);
}

void SpinArrows::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // An odd height gives the extra pixel to the down arrow: 21 splits into 10 and 11.
  const int upperHalf = height() / 2;
  m_up->setGeometry(0, 0, width(), upperHalf);
  m_down->setGeometry(0, upperHalf, width(), height() - upperHalf);
}

}  // namespace corvane
