/*
 * Runs a program in a given environment under a time limit and packs its start, exit status and
 * output into a ProgramRun, whose Describe turns that state into a short message. It also builds
 * an environment that points the per-user folders at a chosen home, and finds programs on PATH.
 */
#include "programrun.h"

#include <QProcess>
#include <QStandardPaths>

namespace corvane::test {

QString ProgramRun::Describe() const {
  // Started but not finished means RunProgram set failure to "timed out" or "crashed", so that
  // text is the whole description.
  if (!started) return QStringLiteral("not started: ") + failure;
  if (!finished) return failure;
  return QStringLiteral("exit %1").arg(exitCode);
}

ProgramRun RunProgram(const QString& program, const QStringList& args,
                      const QProcessEnvironment& environment, std::chrono::milliseconds timeout) {
  ProgramRun run;
  QProcess process;
  process.setProcessEnvironment(environment);
  process.start(program, args);
  if (!process.waitForStarted()) {
    run.failure = process.errorString();
    return run;
  }
  run.started = true;
  // QProcess takes the limit as int milliseconds, so a timeout past the int range does not fit.
  if (!process.waitForFinished(static_cast<int>(timeout.count()))) {
    run.failure = QStringLiteral("timed out");
    process.kill();
    // Waiting after the kill lets the killed process end before its output is read below.
    process.waitForFinished();
  } else if (process.exitStatus() == QProcess::CrashExit) {
    run.failure = QStringLiteral("crashed");
  } else {
    run.finished = true;
    run.exitCode = process.exitCode();
  }
  // Output is read on every path after start, so a timed-out or crashed run still carries what it
  // printed.
  run.out = QString::fromUtf8(process.readAllStandardOutput());
  run.err = QString::fromUtf8(process.readAllStandardError());
  return run;
}

QProcessEnvironment IsolatedEnvironment(const QString& home) {
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  environment.insert(QStringLiteral("HOME"), home);
  environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/.config"));
  return environment;
}

QString FindOnPath(const QString& name) {
  return QStandardPaths::findExecutable(name);
}

}  // namespace corvane::test
