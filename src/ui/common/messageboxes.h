// The one way the user interface shows a message box, so that tests can see
// every prompt without a modal loop blocking them.
#pragma once

#include <QString>

class QWidget;

namespace corvane {

enum class MessageIcon { None, Warning };

enum class Answer { Keep, Discard, Cancel };

// A question with three answers, as when a window with unwritten changes is
// closed: the command that keeps the changes (Write, Save…), discarding
// them, or going back. The button texts are the caller's, in its language.
// A question without a discard button has two answers, as before a Write
// of values the converter would not hold as shown: Write anyway or Cancel.
struct Question {
  QString caption;
  QString text;
  QString keepButton;
  QString discardButton;  // empty: no such button
  QString cancelButton;   // Esc and the box's close box answer Cancel
  // The default button, which Return presses: Keep or Cancel.
  Answer defaultAnswer = Answer::Keep;
  // A warning picture in place of the question mark.
  bool warning = false;
};

class MessageBoxes {
 public:
  virtual ~MessageBoxes() = default;

  // Shows a modal box with an OK button only and returns when it is closed.
  // `caption` is the box's title, `text` its message, `icon` the picture on
  // its left (None for the window's own result messages, Warning for the
  // integer prompt of a number field). `parent` owns the box; null lets the
  // box stand alone. Never fails.
  void Show(const QString& caption, const QString& text, MessageIcon icon,
            QWidget* parent = nullptr) {
    Present(caption, text, icon, parent);
  }

  // Shows `question` in a modal box owned by `parent` (a question or
  // warning icon, its buttons) and returns the answer when it is closed.
  // Never fails.
  Answer Ask(const Question& question, QWidget* parent = nullptr) {
    return PresentQuestion(question, parent);
  }

 protected:
  virtual void Present(const QString& caption, const QString& text, MessageIcon icon,
                       QWidget* parent) = 0;
  virtual Answer PresentQuestion(const Question& question, QWidget* parent) = 0;
};

// The boxes of the real program, on QMessageBox, each wide enough for its
// whole caption in a window manager's title bar.
class QtMessageBoxes final : public MessageBoxes {
 protected:
  void Present(const QString& caption, const QString& text, MessageIcon icon,
               QWidget* parent) override;
  Answer PresentQuestion(const Question& question, QWidget* parent) override;
};

}  // namespace corvane
