// What the desktop tests share: the X11 desktop of the run, real result
// boxes answered with a real key, and the window fixture on top of both.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QStringList>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "windowtesting.h"
#include "x11session.h"

namespace corvane::test {

// The desktop that desktopmain.cpp started for the run.
const X11Session& Desktop();

// Runs the event loop until `check` holds or `timeout` has passed.
inline bool WaitFor(const std::function<bool()>& check,
                    std::chrono::milliseconds timeout = std::chrono::seconds(30)) {
  return WaitUntil(check, timeout, [] { QTest::qWait(20); });
}

// The program's real message boxes. Each is answered with a real Return
// once the window manager has given it the focus, and recorded: caption,
// text, the text of its button, whether the window manager holds it modal,
// the window it belongs to and its picture.
class AnsweredBoxes final : public MessageBoxes {
 public:
  struct Box {
    QString caption;
    QString text;
    QString button;
    bool modal = false;
    const QWidget* parent = nullptr;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
  };
  std::vector<Box> shown;

 protected:
  void Present(const QString& caption, const QString& text, MessageIcon icon,
               QWidget* parent) override {
    QTimer poll;
    AnswerOnceFocused(
        poll, "the box never had the focus: " + text.toStdString(), [&](QMessageBox* box) {
          QAbstractButton* ok = box->button(QMessageBox::Ok);
          shown.push_back({box->windowTitle(), box->text(), ok ? ok->text() : QString(),
                           Desktop().HasState(static_cast<X11Session::WindowId>(box->winId()),
                                              "_NET_WM_STATE_MODAL"),
                           box->parentWidget(), box->icon()});
          Desktop().Key("Return");
        });
    m_real.Show(caption, text, icon, parent);
  }

 public:
  // The questions' boxes (the close question, the check before a Write),
  // answered with a real click on the button of `answer` (Discard unless a
  // test says otherwise), or with the real keys `answerKeys` when a test
  // gives them, once the window manager has given the box the focus.
  struct AskedBox {
    QString caption;
    QString text;
    QStringList buttons;  // left to right as the box shows them
    bool modal = false;
    QString defaultButton;  // the button Return presses
  };
  std::vector<AskedBox> asked;
  Answer answer = Answer::Discard;
  std::string answerKeys;

 protected:
  Answer PresentQuestion(const Question& question, QWidget* parent) override {
    QTimer poll;
    const std::string never = "the question never had the focus: " + question.text.toStdString();
    AnswerOnceFocused(poll, never, [&](QMessageBox* box) {
      AskedBox seen{box->windowTitle(),
                    box->text(),
                    {},
                    Desktop().HasState(static_cast<X11Session::WindowId>(box->winId()),
                                       "_NET_WM_STATE_MODAL"),
                    {}};
      QList<QAbstractButton*> buttons = box->buttons();
      std::sort(buttons.begin(), buttons.end(),
                [](const QAbstractButton* a, const QAbstractButton* b) { return a->x() < b->x(); });
      for (const QAbstractButton* button : buttons) seen.buttons << button->text();
      if (const QPushButton* byDefault = box->defaultButton())
        seen.defaultButton = byDefault->text();
      asked.push_back(seen);
      if (!answerKeys.empty()) {
        Desktop().Key(answerKeys);
        return;
      }
      const char* name = answer == Answer::Keep      ? "keepButton"
                         : answer == Answer::Discard ? "discardButton"
                                                     : "cancelButton";
      auto* button = box->findChild<QAbstractButton*>(QLatin1String(name));
      if (!button) {
        ADD_FAILURE() << "no " << name;
        box->reject();
        return;
      }
      const QPoint at = button->mapToGlobal(button->rect().center());
      Desktop().Click(at.x(), at.y());
    });
    return m_real.Ask(question, parent);
  }

 private:
  // Starts `poll`, which hands the modal message box to `respond` once, as
  // soon as the window manager has given it the focus. The box's own event
  // loop runs the polls; a minute without the focus fails the test with
  // `neverFocused` and rejects the box.
  static void AnswerOnceFocused(QTimer& poll, std::string neverFocused,
                                std::function<void(QMessageBox*)> respond) {
    struct State {
      bool answered = false;
      int polls = 0;
    };
    auto state = std::make_shared<State>();
    poll.setInterval(50);
    QObject::connect(&poll, &QTimer::timeout,
                     [state, neverFocused = std::move(neverFocused), respond = std::move(respond)] {
                       auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
                       if (state->answered || !box) return;
                       if (++state->polls > 1200) {
                         ADD_FAILURE() << neverFocused;
                         state->answered = true;
                         box->reject();
                         return;
                       }
                       if (!box->isActiveWindow()) return;
                       state->answered = true;
                       respond(box);
                     });
    poll.start();
  }

  QtMessageBoxes m_real;
};

// The window in the test process on the desktop, with real boxes.
class DesktopWindowTest : public WindowFixture {
 protected:
  DesktopWindowTest() { seam = &answered; }

  // Opens the window of `build` and waits until the window manager has
  // given it the focus.
  void OpenActive(Build build, bool withPortMap = false) {
    Open(build, withPortMap);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(sheet.get(), 30000));
    ASSERT_TRUE(Desktop().Activate(static_cast<X11Session::WindowId>(sheet->winId())));
    ASSERT_TRUE(WaitFor([&] { return sheet->isActiveWindow(); }));
  }

  // Opens the window of `build` connected, by a real click, to a converter
  // whose values are not the factory's, and reads them once.
  void ConnectAndRead(Build build = Build::English) {
    StartConverter({"--model", "A", "--block", BlockHex(RecordUnlikeFactory(build))});
    OpenActive(build);
    ClickOn(sheet->DeviceBar().ConnectButton());
    ASSERT_TRUE(WaitFor([&] { return sheet->Port().IsOpen(); }));
    sheet->OnRead();
    ASSERT_EQ(answered.shown.size(), 1u);
    ASSERT_NE(Shown(), FactoryConfig(build));
  }

  // A real click in the middle of `widget`.
  void ClickOn(QWidget& widget) {
    const QPoint at = widget.mapToGlobal(widget.rect().center());
    ASSERT_TRUE(Desktop().Click(at.x(), at.y()));
  }

  // Real keys to the window, once the window manager has given it the
  // focus back (after a box, that takes a moment).
  void Keys(const std::string& keys) {
    ASSERT_TRUE(WaitFor([&] { return sheet->isActiveWindow(); })) << "the window lost the focus";
    ASSERT_TRUE(Desktop().Key(keys));
  }

  // Gives `target` the focus with a real Tab from the control before it.
  void TabTo(QWidget& target) {
    QWidget* before = target.previousInFocusChain();
    while (!(before->isEnabled() && before->isVisible() && (before->focusPolicy() & Qt::TabFocus)))
      before = before->previousInFocusChain();
    before->setFocus(Qt::OtherFocusReason);
    Keys("Tab");
    ASSERT_TRUE(WaitFor([&] { return QApplication::focusWidget() == &target; }))
        << target.objectName().toStdString();
  }

  AnsweredBoxes answered;
};

}  // namespace corvane::test
