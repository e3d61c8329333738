// How an exchange with the converter ended, and what that tells the
// technician: one English text per case, with the port and the model in
// their places. corvane-cli prints these words; the window says the same
// texts through its Chinese catalogue (context corvane::ExchangeOutcomeText).
#pragma once

#include <cstdint>
#include <string>

#include "messagetext.h"

namespace corvane {

enum class ExchangeKind { Read, Write, Probe };

enum class ExchangeEnd {
  Answered,     // the converter answered this request
  NoByte,       // not one byte came back in any attempt
  NotTheReply,  // bytes came, but never (or not all of) the reply to this request
  WrongCheck,   // a read reply whose check byte does not fit its bytes
  DeviceGone,   // the port's device went away (an adapter pulled out)
  PortRefused,  // the port did not take the request
  Stopped,      // the program is stopping: no further request went out
};

// Requests an exchange sends at most.
inline constexpr int kExchangeAttempts = 4;

struct ExchangeResult {
  ExchangeKind kind = ExchangeKind::Read;
  ExchangeEnd end = ExchangeEnd::NoByte;
  int attempts = 0;  // requests sent

  bool Ok() const { return end == ExchangeEnd::Answered; }
  // The yes or no of the exchange, where a caller wants no more.
  operator bool() const { return Ok(); }  // NOLINT(google-explicit-constructor)
};

// Where an exchange ran, as its words name it.
struct ExchangePlace {
  std::string port;         // "COM1 (/dev/ttyUSB0)", or a device path alone
  std::int32_t deviceType;  // the model chosen, which sets the link speed
};

// The line that says why `result` ended as it did and what most likely
// lies behind it, for the line after "Communication Error!" and its kin:
//   COM1 (/dev/pts/3): no byte came back in 4 attempts. The model chosen, ...
// An answer at the first attempt needs no words: empty.
MessageText ExchangeOutcomeText(const ExchangeResult& result, const ExchangePlace& place);

}  // namespace corvane
