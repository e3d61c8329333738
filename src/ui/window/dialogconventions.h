// The keyboard and mouse conventions of a platform's property sheet, which
// plain Qt widgets in a plain window do not follow by themselves.
#pragma once

#include <QObject>

class QLabel;
class QShortcutEvent;
class QTabWidget;
class QWidget;

namespace corvane {

// Applied to every control that a window holds when it is constructed:
// - Enter or Return on a focused push button presses that button, so the
//   window's own Enter (Default) and Esc (Read) see only the keys that reach
//   it from elsewhere;
// - Ctrl+Tab and Ctrl+PgDn show the next page of `tabs`, Ctrl+Shift+Tab and
//   Ctrl+PgUp the previous one, wrapping around, whichever control has the
//   focus (a list never sees these keys);
// - the mouse wheel leaves a drop-down list alone unless the list has the
//   focus, and never gives it the focus;
// - an accelerator that two controls share goes to one that can take it:
//   when the label that Qt picks leads to a greyed or hidden control, the
//   first other label (or button) with the same letter whose control is
//   enabled and on show takes it instead.
class DialogConventions final : public QObject {
  Q_OBJECT

 public:
  // `window` owns the object; `tabs` is one of its children.
  DialogConventions(QWidget& window, QTabWidget& tabs);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void SwitchPage(int step);
  // True when the accelerator went to another control than `label`'s.
  bool PassAccelerator(const QLabel& label, const QShortcutEvent& event);

  QWidget& m_window;
  QTabWidget& m_tabs;
};

}  // namespace corvane
