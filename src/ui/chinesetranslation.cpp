/*
 * Loads the embedded Chinese catalogue into a translator owned by `app` and installs it, deleting
 * it and returning null if either step fails.
 */
#include "chinesetranslation.h"

#include <QCoreApplication>
#include <QTranslator>

namespace corvane {

QTranslator* InstallChineseTranslation(QCoreApplication& app) {
  auto* translator = new QTranslator(&app);
  if (!translator->load(QStringLiteral(":/i18n/corvane_zh.qm")) ||
      !QCoreApplication::installTranslator(translator)) {
    delete translator;
    return nullptr;
  }
  return translator;
}

}  // namespace corvane
