#include "exchangeoutcomebox.h"

#include <QCoreApplication>

#include "portname.h"
#include "printabletext.h"
#include "translatedmessage.h"

namespace corvane {
namespace {

class ExchangeOutcomeAdvice {
  Q_DECLARE_TR_FUNCTIONS(corvane::ExchangeOutcomeAdvice)

 public:
  // What the window offers after `line` for a port whose device went away:
  // the window has closed it, and Connect opens it again.
  static QString DeviceGone(const QString& line) {
    return tr("%1 Plug it in again and press Connect.").arg(line);
  }
};

}  // namespace

std::string WindowPortLabel(std::int32_t configPort, const std::string& device) {
  const std::string com = "COM" + std::to_string(configPort + 1);
  if (device.empty()) return com;
  return com + " (" + PrintableText(device) + ")";
}

QString ExchangeOutcomeLine(const ExchangeResult& result, const ExchangePlace& place) {
  const MessageText text = ExchangeOutcomeText(result, place);
  if (text.Empty()) return {};
  const QString line = Translated(text);
  if (result.end == ExchangeEnd::DeviceGone) return ExchangeOutcomeAdvice::DeviceGone(line);
  return line;
}

QString ExchangeBoxText(const QString& firstLine, const ExchangeResult& result,
                        const ExchangePlace& place) {
  const QString line = ExchangeOutcomeLine(result, place);
  return line.isEmpty() ? firstLine : firstLine + QLatin1Char('\n') + line;
}

}  // namespace corvane
