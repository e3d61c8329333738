// corvane-screenshot <output directory>: draws every scene of the user
// interface in the English and the Chinese build into PNG files.
#include <QApplication>
#include <QDir>
#include <QTranslator>
#include <cstdio>

#include "chinesetranslation.h"
#include "scenes.h"
#include "shotwriter.h"

int main(int argc, char** argv) {
  // Pictures need no display; fonts still come through fontconfig.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  // QApplication is constructed after the platform variable is set, since Qt picks its platform
  // plugin at construction, and before the argument check.
  QApplication app(argc, argv);
  if (argc != 2) {
    std::fprintf(stderr, "usage: corvane-screenshot <output directory>\n");
    return 2;
  }
  const QDir directory(QString::fromLocal8Bit(argv[1]));
  if (!QDir().mkpath(directory.path())) {
    std::fprintf(stderr, "cannot create %s\n", argv[1]);
    return 1;
  }

  corvane::ShotWriter shots(directory);
  // English runs first with no translator; the Chinese pass installs one, draws every scene with
  // the zh prefix, then removes and deletes it.
  for (const corvane::Build build : {corvane::Build::English, corvane::Build::Chinese}) {
    QTranslator* translator = nullptr;
    if (build == corvane::Build::Chinese) {
      translator = corvane::InstallChineseTranslation(app);
      // A missing translation ends the program at once with status 1, before any Chinese scene is
      // drawn.
      if (!translator) {
        std::fprintf(stderr, "the Chinese translation is missing\n");
        return 1;
      }
    }
    const QString prefix =
        build == corvane::Build::Chinese ? QStringLiteral("zh") : QStringLiteral("en");
    for (const corvane::Scene& scene : corvane::AllScenes()) scene.draw(build, prefix, shots);
    if (translator) {
      QCoreApplication::removeTranslator(translator);
      delete translator;
    }
  }

  // Written files are listed on standard output and failed ones on standard error; any failure
  // makes the exit status 1.
  for (const QString& file : shots.Written()) std::printf("%s\n", qPrintable(file));
  for (const QString& file : shots.Failed())
    std::fprintf(stderr, "cannot write %s\n", qPrintable(file));
  return shots.Failed().isEmpty() ? 0 : 1;
}
