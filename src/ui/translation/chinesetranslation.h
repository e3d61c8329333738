// The Chinese build's texts: a translation catalogue embedded in the program,
// and Qt's own catalogue for the texts that come from Qt.
#pragma once

#include <QString>

#include "converterconfig.h"

class QCoreApplication;
class QTranslator;

namespace corvane {

// Installs the Chinese catalogue of the dialogs, lists and messages on
// `app`, which owns it from then on. Call before any page is built: texts
// are translated when the widgets are made. Returns the installed
// translator (for removeTranslator), or null when the embedded catalogue
// cannot be loaded, in which case the texts stay English.
QTranslator* InstallChineseTranslation(QCoreApplication& app);

// Installs Qt's own Chinese catalogue (qtbase_zh_CN: standard buttons such
// as "确定", the context menus of entry fields, file dialogs) from `folder`,
// on `app`, which owns it from then on. Returns the translator, or null
// when the catalogue is not there (Debian: qt6-translations-l10n not
// installed): Qt's texts then stay English, without a word to the user.
QTranslator* InstallQtChineseTranslation(QCoreApplication& app, const QString& folder);

// Where Qt keeps its catalogues on this system.
QString QtTranslationsFolder();

// Everything the build's language needs, installed on `app`: nothing for
// the English build, whatever the locale; both catalogues for the Chinese
// build, Qt's taken from `qtFolder`.
void InstallBuildTranslations(QCoreApplication& app, Build build,
                              const QString& qtFolder = QtTranslationsFolder());

}  // namespace corvane
