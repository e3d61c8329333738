// The result box of an exchange in the window: the first line the window
// has always shown ("Communication Error!", "Read Configration
// Successfully!", …) and, where the exchange met something worth knowing,
// a second line saying what, on which port, and what most likely lies
// behind it (exchangeoutcome.h), in the build's language.
#pragma once

#include <QString>
#include <cstdint>
#include <string>

#include "exchangeoutcome.h"

namespace corvane {

// "COM1 (/dev/ttyUSB0)", the device shown, never obeyed, as text; the COM
// name alone when no device is known.
std::string WindowPortLabel(std::int32_t configPort, const std::string& device);

// The second line for `result` on `place`, with the window's own advice
// where there is some; empty when nothing needs saying.
QString ExchangeOutcomeLine(const ExchangeResult& result, const ExchangePlace& place);

// `firstLine`, then the second line when there is one.
QString ExchangeBoxText(const QString& firstLine, const ExchangeResult& result,
                        const ExchangePlace& place);

}  // namespace corvane
