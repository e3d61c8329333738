// corvane-cli's bash completion, driven the way bash drives it on Tab.
#pragma once

#include <QString>
#include <QStringList>

namespace corvane::test {

struct CompletionRun {
  bool ok = false;      // bash ran the completion and ended with status 0
  QStringList offered;  // the candidates, sorted
  QString failure;      // why not ok: bash's status and what it printed
};

// Completes "corvane-cli WORDS..." with the completion that `file`
// registers; the last word is the one being completed ("" for a new one).
// Serial devices are looked for under `deviceRoot` (its dev/ and sys/).
CompletionRun Complete(const QString& file, const QString& deviceRoot, const QStringList& words);

}  // namespace corvane::test
