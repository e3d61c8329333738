#include "installedtree.h"

#include <QDir>
#include <QFile>

#include "programrun.h"

namespace corvane::test {
namespace {

// Puts a file back as it was (or removes it, if it was not there) when it
// goes out of scope.
class ManifestKeeper {
 public:
  explicit ManifestKeeper(const QString& path) : m_path(path) {
    QFile file(path);
    m_existed = file.open(QIODevice::ReadOnly);
    if (m_existed) m_content = file.readAll();
  }
  ~ManifestKeeper() {
    QFile file(m_path);
    if (!m_existed) {
      file.remove();
    } else if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
      file.write(m_content);
    }
  }
  ManifestKeeper(const ManifestKeeper&) = delete;
  ManifestKeeper& operator=(const ManifestKeeper&) = delete;

 private:
  QString m_path;
  bool m_existed = false;
  QByteArray m_content;
};

}  // namespace

InstalledTree::InstalledTree() {
  if (!m_prefix.isValid() || !m_home.isValid()) {
    m_log = QStringLiteral("cannot make a temporary directory");
    return;
  }
  // The install lists what it copied in the build directory, where
  // `xargs rm < install_manifest.txt` would later uninstall a real install;
  // the list of this throw-away prefix must not take its place.
  const ManifestKeeper manifest(
      QDir(QStringLiteral(CORVANE_BUILD_DIR)).filePath(QStringLiteral("install_manifest.txt")));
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
  return IsolatedEnvironment(m_home.path());
}

}  // namespace corvane::test
