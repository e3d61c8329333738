// The configuration exchanges: the tool asks, the converter answers. Each
// exchange builds its request, makes its attempts with fixed time-outs and
// ends with yes or no, and with what it met on the way (exchangeoutcome.h).
//
// A converter that answers after a read has given up leaves its late reply
// in the port, and a whole late reply passes every test a reply is put to.
// So each exchange first throws away what has arrived since the last one,
// and an answer can only be taken from what came after the exchange began.
// Between the attempts of one exchange nothing is thrown away: a reply that
// comes just after its own time-out is still the answer to this exchange.
//
// Once the channel says the program is stopping, no further request goes
// out and the exchange ends as failed; once it says the port's device has
// gone, likewise, as nothing can pass any more.
#pragma once

#include <cstdint>
#include <functional>

#include "bytechannel.h"
#include "converterconfig.h"
#include "exchangeoutcome.h"

namespace corvane {

class ConfigProtocol {
 public:
  ConfigProtocol(ByteChannel& channel, ConverterConfig& config)
      : m_channel(channel), m_config(config) {}

  // Read request F7 F8 03 01 AA A7, up to 4 attempts, each collecting the
  // 33-byte reply with 1000 ms reads. True when a reply with the right
  // header and check byte has been decoded into the record. A wrong header
  // (also a reply cut short before 4 bytes) tries again; a wrong check byte
  // (also a reply cut short after the header) fails at once. On false the
  // record is unchanged.
  ExchangeResult ReadConfig();

  // Encodes the record into the 33-byte write request and sends it up to 4
  // times until the converter acknowledges it. Never changes the record.
  ExchangeResult WriteConfig();

  // True when the next five bytes received (500 ms reads) are the
  // acknowledgement of `command`. Fewer than five bytes count as none. Part
  // of an exchange: throws nothing away.
  bool WaitAck(std::uint8_t command);

  // Sends the connect probe for a model up to 4 times until it is
  // acknowledged. False without sending for a model the probe has no byte
  // for.
  ExchangeResult ProbeDevice(std::int32_t deviceType);

  // Told of each attempt (1 to kExchangeAttempts) just before its request
  // goes out, on the thread that runs the exchange.
  using AttemptObserver = std::function<void(ExchangeKind kind, int attempt)>;
  void SetAttemptObserver(AttemptObserver observer) { m_observer = std::move(observer); }

 private:
  // The bytes an acknowledgement wait collected, and whether they were it.
  struct AckWait {
    bool acknowledged;
    std::size_t count;
  };
  AckWait CollectAck(std::uint8_t command);
  // Sends `request` until acknowledged, for the write and the probe.
  ExchangeResult RequestAcknowledged(ExchangeKind kind, std::span<const std::uint8_t> request,
                                     std::chrono::milliseconds writeTimeout, std::uint8_t command);
  // Why an exchange that got no answer ended: the port's own word first,
  // then whether any byte came.
  ExchangeEnd Unanswered(bool anyByte) const;
  // Whether the port may still carry a request: false once the program is
  // stopping or the device has gone.
  bool PortLost() const;

  // Before an exchange's first request: leftovers of earlier exchanges go.
  void BeginExchange();
  // Before each attempt's request: false once the program is stopping or
  // the device has gone; tells the observer of the attempt otherwise.
  bool MayAttempt(ExchangeKind kind, int attempt) const;

  ByteChannel& m_channel;
  ConverterConfig& m_config;
  AttemptObserver m_observer;
};

}  // namespace corvane
