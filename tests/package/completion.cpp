#include "completion.h"

#include <QProcessEnvironment>

#include "programrun.h"

namespace corvane::test {

CompletionRun Complete(const QString& file, const QString& deviceRoot, const QStringList& words) {
  // A plain bash without the user's start-up files or bash-completion: the
  // completion must stand on its own.
  const QStringList args =
      QStringList{QStringLiteral("--norc"), QStringLiteral("--noprofile"),
                  QStringLiteral(CORVANE_COMPLETION_DRIVER), file, deviceRoot} +
      words;
  const ProgramRun run =
      RunProgram(QStringLiteral("bash"), args, QProcessEnvironment::systemEnvironment());
  CompletionRun result;
  result.ok = run.finished && run.exitCode == 0 && run.err.isEmpty();
  if (!result.ok) result.failure = run.Describe() + QLatin1Char('\n') + run.err;
  result.offered = run.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
  result.offered.sort();
  return result;
}

}  // namespace corvane::test
