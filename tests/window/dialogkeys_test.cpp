// The window's dialog keys and wheel (dialogkeyscenarios.h) on the
// offscreen platform: keys, clicks and wheel turns from Qt's test
// functions, delivered to the focused control as the platform would, and
// the boxes captured. tests/desktop runs the same scenarios with real
// input under a window manager.
#include <gtest/gtest.h>

#include <QApplication>
#include <QWheelEvent>
#include <chrono>

#include "dialogkeyscenarios.h"
#include "waituntil.h"

namespace corvane::test {
namespace {

using namespace std::chrono_literals;

class OffscreenInput : public WindowFixture {
 protected:
  void OpenActive(Build build) {
    Open(build);
    sheet->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(sheet.get()));
  }

  void ClickOn(QWidget& target) {
    QTest::mouseClick(&target, Qt::LeftButton, Qt::NoModifier, target.rect().center());
  }

  void TabTo(QWidget& target) {
    QWidget* before = target.previousInFocusChain();
    while (!(before->isEnabled() && before->isVisible() && (before->focusPolicy() & Qt::TabFocus)))
      before = before->previousInFocusChain();
    before->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(before, Qt::Key_Tab);
    ASSERT_EQ(&target, QApplication::focusWidget()) << target.objectName().toStdString();
  }

  // A key as the platform delivers it: to the focused control.
  void Press(const Keystroke& keys) {
    QWidget* focused = QApplication::focusWidget();
    ASSERT_NE(focused, nullptr) << "no control has the focus for " << keys.xdotool;
    QTest::keyClick(focused, keys.key, keys.modifiers);
  }

  // A wheel turn over `target`, one notch down.
  void Wheel(QWidget& target) {
    const QPointF at = target.rect().center();
    QWheelEvent wheel(at, target.mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(&target, &wheel);
  }

  bool Eventually(const std::function<bool()>& check) {
    return WaitUntil(check, 5s, [] { QTest::qWait(10); });
  }

  std::vector<SeenBox> Boxes() const {
    std::vector<SeenBox> seen;
    for (std::size_t i = 0; i < boxes.texts.size(); ++i)
      seen.push_back({boxes.captions[i], boxes.texts[i], std::nullopt});
    return seen;
  }
};

using DialogKeysOffscreen = DialogKeysTest<OffscreenInput>;

TEST_P(DialogKeysOffscreen, Scenario) {
  RunCase();
}

INSTANTIATE_TEST_SUITE_P(Cases, DialogKeysOffscreen, testing::ValuesIn(DialogKeyCases()),
                         DialogKeyCaseName);

}  // namespace
}  // namespace corvane::test
