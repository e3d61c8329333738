/*
 * Loads and installs the Chinese translators on the application, giving null when a catalogue
 * cannot be loaded or installed.
 */
#include "chinesetranslation.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace corvane {
namespace {

QTranslator* Install(QCoreApplication& app, const QString& file, const QString& folder = {}) {
  auto* translator = new QTranslator(&app);
  // On either failure the translator is deleted at once, instead of staying owned by `app` unused.
  if (!translator->load(file, folder) || !QCoreApplication::installTranslator(translator)) {
    delete translator;
    return nullptr;
  }
  return translator;
}

}  // namespace

QTranslator* InstallChineseTranslation(QCoreApplication& app) {
  return Install(app, QStringLiteral(":/i18n/corvane_zh.qm"));
}

QTranslator* InstallQtChineseTranslation(QCoreApplication& app, const QString& folder) {
  return Install(app, QStringLiteral("qtbase_zh_CN"), folder);
}

QString QtTranslationsFolder() {
  return QLibraryInfo::path(QLibraryInfo::TranslationsPath);
}

void InstallBuildTranslations(QCoreApplication& app, Build build, const QString& qtFolder) {
  if (build != Build::Chinese) return;
  // Qt's catalogue goes in first: Qt searches the most recently installed translator first, so the
  // program's own catalogue takes precedence.
  InstallQtChineseTranslation(app, qtFolder);
  InstallChineseTranslation(app);
}

}  // namespace corvane
