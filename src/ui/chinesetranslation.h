// The Chinese build's texts: a translation catalogue embedded in the program.
#pragma once

class QCoreApplication;
class QTranslator;

namespace corvane {

// Installs the Chinese catalogue of the dialogs, lists and messages on
// `app`, which owns it from then on. Call before any page is built: texts
// are translated when the widgets are made. Returns the installed
// translator (for removeTranslator), or null when the embedded catalogue
// cannot be loaded, in which case the texts stay English.
QTranslator* InstallChineseTranslation(QCoreApplication& app);

}  // namespace corvane
