// Runs a program to its end and keeps what it printed, for checking the
// installed programs and the tools that judge installed files.
#pragma once

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <chrono>

namespace corvane::test {

struct ProgramRun {
  bool started = false;   // the program could be started at all
  bool finished = false;  // it ended by itself, with an exit status, in time
  int exitCode = -1;
  QString out;
  QString err;
  QString failure;  // why it did not start or finish

  // "exit 0", "crashed", "timed out", "not started: ...", for failure messages.
  QString Describe() const;
};

// Runs `program` with `args` in `environment`, waits up to `timeout` for it
// to end (killing it after that) and returns its status and output. Never
// throws; a program that cannot be started gives started == false.
ProgramRun RunProgram(const QString& program, const QStringList& args,
                      const QProcessEnvironment& environment,
                      std::chrono::milliseconds timeout = std::chrono::seconds(60));

// This process's environment with the offscreen platform and `home` as the
// per-user folder (HOME, XDG_CONFIG_HOME under it), so that a program run
// in it reads and writes nothing of the user's.
QProcessEnvironment IsolatedEnvironment(const QString& home);

// The path of `name` on PATH, empty when it is not there.
QString FindOnPath(const QString& name);

}  // namespace corvane::test
