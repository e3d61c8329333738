/*
 * Renders a MessageText with SayMessage, passing each phrase through the installed catalogues
 * under its context.
 */
#include "translatedmessage.h"

#include <QCoreApplication>

namespace corvane {

QString Translated(const MessageText& text) {
  return QString::fromStdString(SayMessage(text, [](const char* context, const char* format) {
    return QCoreApplication::translate(context, format).toStdString();
  }));
}

}  // namespace corvane
