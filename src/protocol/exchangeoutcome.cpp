/*
 * Turns the end of an exchange into a translatable line. Each ExchangeEnd picks one English format
 * under one context, and the port, attempt count, model name, link speed and adapter type fill its
 * %n places. Each case passes only the values its own text names. An Answered exchange with at
 * most one attempt yields an empty MessageText.
 */
#include "exchangeoutcome.h"

#include "converterconfig.h"

namespace corvane {
namespace {

// Said tags every text with this context, which is the same literal that each CORVANE_TEXT call
// below spells out.
constexpr const char* kContext = "corvane::ExchangeOutcomeText";

MessageText Said(const char* format, std::vector<MessageValue> values) {
  return {kContext, format, std::move(values)};
}

// Only 0 and 1 have names. Any other index, say 7, is written "model 7", so the text still shows
// what was chosen.
std::string ModelName(std::int32_t deviceType) {
  switch (deviceType) {
    case 0:
      return "TORVIK-A";
    case 1:
      return "TORVIK-B";
    default:
      return "model " + std::to_string(deviceType);
  }
}

// The serial side of the model, which the adapter must speak.
std::string AdapterType(std::int32_t deviceType) {
  // Every value other than 1, including an unknown model, is named RS-232.
  return deviceType == 1 ? "RS-485" : "RS-232";
}

}  // namespace

MessageText ExchangeOutcomeText(const ExchangeResult& result, const ExchangePlace& place) {
  const std::string attempts = std::to_string(result.attempts);
  const std::string model = ModelName(place.deviceType);
  // For a model with no link speed, LinkSpeedForDevice returns 0, and the texts then say 0 bit/s.
  const std::string speed = std::to_string(LinkSpeedForDevice(place.deviceType));
  switch (result.end) {
    case ExchangeEnd::Answered:
      // Zero or one attempt means the first request was answered. An answer at attempt 3 gives
      // "COM1 answered only at attempt 3 of 4".
      if (result.attempts <= 1) return {};
      return Said(CORVANE_TEXT("corvane::ExchangeOutcomeText",
                               "%1 answered only at attempt %2 of %3: the converter answers "
                               "slowly, or requests or replies get lost on the line."),
                  {place.port, attempts, std::to_string(kExchangeAttempts)});
    case ExchangeEnd::NoByte:
      return Said(CORVANE_TEXT("corvane::ExchangeOutcomeText",
                               "%1: no byte came back in %2 attempts. The model chosen, %3, sets "
                               "the link speed to %4 bit/s (TORVIK-A 57600, TORVIK-B 19200): "
                               "check that it is the converter's model, then the cable, and that "
                               "the adapter is an %5 one."),
                  {place.port, attempts, model, speed, AdapterType(place.deviceType)});
    case ExchangeEnd::NotTheReply:
      return Said(CORVANE_TEXT("corvane::ExchangeOutcomeText",
                               "%1: bytes came back in %2 attempts, but never the whole reply to "
                               "the request: a link speed that is not the converter's (the model "
                               "chosen, %3, talks at %4 bit/s), another program on the port, or "
                               "noise on the line."),
                  {place.port, attempts, model, speed});
    case ExchangeEnd::WrongCheck:
      return Said(CORVANE_TEXT("corvane::ExchangeOutcomeText",
                               "%1: the reply came with a wrong check byte: bytes were damaged on "
                               "the way (the cable, its length or its earth), or the converter "
                               "is faulty."),
                  {place.port});
    case ExchangeEnd::DeviceGone:
      return Said(
          CORVANE_TEXT("corvane::ExchangeOutcomeText",
                       "%1 has gone away: the adapter was unplugged or lost its connection."),
          {place.port});
    case ExchangeEnd::PortRefused:
      return Said(CORVANE_TEXT("corvane::ExchangeOutcomeText",
                               "%1 did not take the request: the port refuses to send (its driver "
                               "or flow control holds the bytes back)."),
                  {place.port});
    case ExchangeEnd::Stopped:
      return Said(CORVANE_TEXT("corvane::ExchangeOutcomeText",
                               "%1: the exchange was stopped before it ended."),
                  {place.port});
  }
  // Every listed case returns, so only an ExchangeEnd value outside the enumerators gets here, and
  // it gets an empty text.
  return {};
}

}  // namespace corvane
