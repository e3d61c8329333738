// The question before the window closes with unwritten changes: write them
// (connected) or save them (not connected), discard them, or stay.
#pragma once

#include <QCoreApplication>
#include <QString>
#include <functional>

class QWidget;

namespace corvane {

class MessageBoxes;
class UnwrittenChanges;

class CloseQuestion {
  Q_DECLARE_TR_FUNCTIONS(corvane::CloseQuestion)

 public:
  // What the answers run on the window, each true when it ended as asked:
  // its Write (connected) and its Save, which asks for a file.
  struct Commands {
    std::function<bool()> connected;
    std::function<bool()> write;
    std::function<bool()> save;
  };

  // Asks through `messages` in a box owned by `window`, captioned
  // `caption`, whether `changes` shows unwritten changes; every reference
  // outlives this object.
  CloseQuestion(QWidget& window, MessageBoxes& messages, QString caption, UnwrittenChanges& changes,
                Commands commands);

  // Whether the window may close now: true without unwritten changes, and
  // after they were written or saved, or discarded. False on Cancel, when
  // the Write or the Save did not succeed, and for a close asked for while
  // the question is up already (one question per close: another request
  // adds nothing).
  bool AllowsClose();

 private:
  QWidget& m_window;
  MessageBoxes& m_messages;
  QString m_caption;
  UnwrittenChanges& m_changes;
  Commands m_commands;
  bool m_asking = false;
};

}  // namespace corvane
