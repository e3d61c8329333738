// The build installed into a temporary prefix, as a packager or a user
// running `cmake --install BUILD --prefix PREFIX` gets it. One install per
// test program; the prefix is removed when the program ends.
#pragma once

#include <QProcessEnvironment>
#include <QString>
#include <QTemporaryDir>

namespace corvane::test {

class InstalledTree {
 public:
  // Installs the build on first use and returns the same tree afterwards.
  static const InstalledTree& Get();

  // Whether the install ran and succeeded; Log() says what it printed.
  bool Ok() const { return m_ok; }
  const QString& Log() const { return m_log; }

  // Paths under the prefix, in the layout the build was configured with.
  QString Prefix() const { return m_prefix.path(); }
  QString BinDir() const;
  QString Program(const QString& name) const;  // bin/NAME
  QString DataDir() const;                     // share
  QString ManPage(const QString& page) const;  // share/man/man1/PAGE

  // The environment the installed programs run in: the offscreen platform
  // and a throw-away per-user configuration, so nothing of the user's is read
  // or written.
  QProcessEnvironment ProgramEnvironment() const;

 private:
  InstalledTree();

  QTemporaryDir m_prefix;
  QTemporaryDir m_home;
  bool m_ok = false;
  QString m_log;
};

}  // namespace corvane::test
