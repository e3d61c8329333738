#include "dialogconventions.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QEvent>
#include <QKeySequence>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>
#include <QShortcutEvent>
#include <QTabWidget>
#include <functional>
#include <vector>

namespace corvane {
namespace {

bool CanTakeFocus(const QWidget& widget) {
  return widget.isVisible() && widget.isEnabled() && widget.focusPolicy() != Qt::NoFocus;
}

// A window-wide shortcut for `keys`. A press that matches two of the keys
// (Shift+Tab arrives as Backtab) counts once, hence both signals.
void AddShortcut(QWidget& window, const QList<QKeySequence>& keys,
                 const std::function<void()>& action) {
  auto* shortcut = new QShortcut(&window);
  shortcut->setKeys(keys);
  shortcut->setContext(Qt::WindowShortcut);
  QObject::connect(shortcut, &QShortcut::activated, &window, action);
  QObject::connect(shortcut, &QShortcut::activatedAmbiguously, &window, action);
}

}  // namespace

DialogConventions::DialogConventions(QWidget& window, QTabWidget& tabs)
    : QObject(&window), m_window(window), m_tabs(tabs) {
  for (QPushButton* button : window.findChildren<QPushButton*>()) button->setAutoDefault(true);
  for (QComboBox* list : window.findChildren<QComboBox*>()) {
    list->setFocusPolicy(Qt::StrongFocus);
    list->installEventFilter(this);
  }
  for (QLabel* label : window.findChildren<QLabel*>()) label->installEventFilter(this);

  const auto ctrl = Qt::ControlModifier;
  const auto ctrlShift = Qt::ControlModifier | Qt::ShiftModifier;
  AddShortcut(window, {QKeySequence(ctrl | Qt::Key_Tab), QKeySequence(ctrl | Qt::Key_PageDown)},
              [this] { SwitchPage(1); });
  AddShortcut(window,
              {QKeySequence(ctrlShift | Qt::Key_Tab), QKeySequence(ctrlShift | Qt::Key_Backtab),
               QKeySequence(ctrl | Qt::Key_Backtab), QKeySequence(ctrl | Qt::Key_PageUp)},
              [this] { SwitchPage(-1); });
}

void DialogConventions::SwitchPage(int step) {
  const int count = m_tabs.count();
  if (count == 0) return;
  // The stacked pages move the focus along when it was on the page left.
  m_tabs.setCurrentIndex((m_tabs.currentIndex() + step + count) % count);
}

bool DialogConventions::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::Wheel:
      if (auto* list = qobject_cast<QComboBox*>(watched); list && !list->hasFocus()) {
        event->ignore();
        return true;
      }
      break;
    case QEvent::Shortcut:
      if (auto* label = qobject_cast<QLabel*>(watched))
        return PassAccelerator(*label, static_cast<QShortcutEvent&>(*event));
      break;
    default:
      break;
  }
  return false;
}

bool DialogConventions::PassAccelerator(const QLabel& label, const QShortcutEvent& event) {
  if (label.buddy() && CanTakeFocus(*label.buddy())) return false;

  // Every control on show that the same letter leads to, in the order the
  // window holds them.
  std::vector<QWidget*> targets;
  std::vector<QAbstractButton*> buttons;
  for (QWidget* widget : m_window.findChildren<QWidget*>()) {
    if (widget == &label || !widget->isVisible() || !widget->isEnabled()) continue;
    if (auto* other = qobject_cast<QLabel*>(widget)) {
      if (other->buddy() && CanTakeFocus(*other->buddy()) &&
          QKeySequence::mnemonic(other->text()) == event.key()) {
        targets.push_back(other->buddy());
        buttons.push_back(nullptr);
      }
    } else if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
      if (QKeySequence::mnemonic(button->text()) == event.key()) {
        targets.push_back(button);
        buttons.push_back(button);
      }
    }
  }
  if (targets.empty()) return false;
  targets.front()->setFocus(Qt::ShortcutFocusReason);
  // A button that is the only one left is pressed, as its own letter does.
  if (buttons.front() && targets.size() == 1) buttons.front()->animateClick();
  return true;
}

}  // namespace corvane
