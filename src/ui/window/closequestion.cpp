/*
 * Asks, before the window closes, whether unwritten changes are written, saved or discarded.
 * AllowsClose refreshes the changes state, picks the text and keep button by whether the window is
 * connected, and for Keep runs the matching window command, whose own result decides the close.
 * m_asking is set only while the box is up.
 */
#include "closequestion.h"

#include "messageboxes.h"
#include "unwrittenchanges.h"

namespace corvane {

CloseQuestion::CloseQuestion(QWidget& window, MessageBoxes& messages, QString caption,
                             UnwrittenChanges& changes, Commands commands)
    : m_window(window),
      m_messages(messages),
      m_caption(std::move(caption)),
      m_changes(changes),
      m_commands(std::move(commands)) {}

bool CloseQuestion::AllowsClose() {
  // A close asked for from inside the box's own event loop lands here and is refused, so no second
  // box opens over the first.
  if (m_asking) return false;
  m_changes.Update();
  if (!m_changes.Changed()) return true;
  const bool connected = m_commands.connected();
  Question question;
  question.caption = m_caption;
  question.text = connected ? tr("The values on the pages have not been written to the "
                                 "converter. Write them before closing?")
                            : tr("The values on the pages have not been written to a converter "
                                 "or saved to a file. Save them before closing?");
  question.keepButton = connected ? tr("&Write") : tr("&Save…");
  question.discardButton = tr("&Discard");
  question.cancelButton = tr("Cancel");
  m_asking = true;
  const Answer answer = m_messages.Ask(question, &m_window);
  m_asking = false;
  switch (answer) {
    case Answer::Keep:
      // A failed exchange or a cancelled file dialog keeps the window open.
      return connected ? m_commands.write() : m_commands.save();
    case Answer::Discard:
      return true;
    case Answer::Cancel:
      break;
  }
  return false;
}

}  // namespace corvane
