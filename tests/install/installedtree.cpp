#include "installedtree.h"

#include <QDir>

#include "programrun.h"

namespace corvane::test {

InstalledTree::InstalledTree() {
  if (!m_prefix.isValid() || !m_home.isValid()) {
    m_log = QStringLiteral("cannot make a temporary directory");
    return;
  }
  const ProgramRun run = RunProgram(QStringLiteral(CORVANE_CMAKE),
                                    {QStringLiteral("--install"), QStringLiteral(CORVANE_BUILD_DIR),
                                     QStringLiteral("--prefix"), m_prefix.path()},
                                    QProcessEnvironment::systemEnvironment());
  m_ok = run.finished && run.exitCode == 0;
  m_log = run.Describe() + QLatin1Char('\n') + run.out + run.err;
}

const InstalledTree& InstalledTree::Get() {
  static const InstalledTree tree;
  return tree;
}

QString InstalledTree::BinDir() const {
  return QDir(Prefix()).filePath(QStringLiteral(CORVANE_INSTALL_BINDIR));
}

QString InstalledTree::Program(const QString& name) const {
  return QDir(BinDir()).filePath(name);
}

QString InstalledTree::DataDir() const {
  return QDir(Prefix()).filePath(QStringLiteral(CORVANE_INSTALL_DATADIR));
}

QString InstalledTree::ManPage(const QString& page) const {
  return QDir(Prefix()).filePath(QStringLiteral(CORVANE_INSTALL_MANDIR "/man1/") + page);
}

QProcessEnvironment InstalledTree::ProgramEnvironment() const {
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  environment.insert(QStringLiteral("HOME"), m_home.path());
  environment.insert(QStringLiteral("XDG_CONFIG_HOME"), m_home.filePath(QStringLiteral(".config")));
  return environment;
}

}  // namespace corvane::test
