// The configuration exchanges: the tool asks, the converter answers. Each
// exchange builds its request, makes its attempts with fixed time-outs and
// ends with yes or no. Nothing is purged between exchanges: bytes left over
// from an earlier exchange are the first the next one reads.
#pragma once

#include <cstdint>

#include "bytechannel.h"
#include "converterconfig.h"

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
  bool ReadConfig();

  // Encodes the record into the 33-byte write request and sends it up to 4
  // times until the converter acknowledges it. Never changes the record.
  bool WriteConfig();

  // True when the next five bytes received (500 ms reads) are the
  // acknowledgement of `command`. Fewer than five bytes count as none.
  bool WaitAck(std::uint8_t command);

  // Sends the connect probe for a model up to 4 times until it is
  // acknowledged. False without sending for a model the probe has no byte
  // for.
  bool ProbeDevice(std::int32_t deviceType);

 private:
  ByteChannel& m_channel;
  ConverterConfig& m_config;
};

}  // namespace corvane
