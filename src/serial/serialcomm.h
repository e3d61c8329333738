// CSerialComm: the one serial port of the tool, opened exclusively with
// fixed raw line settings (8 data bits by default, no parity, one stop bit,
// no flow control, DTR and RTS low), reads and writes with per-call
// time-outs. It moves bytes and knows nothing about frames.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <system_error>

#include "bytechannel.h"
#include "serialerror.h"

namespace corvane {

class CSerialComm : public ByteChannel {
 public:
  CSerialComm();
  ~CSerialComm() override;
  CSerialComm(const CSerialComm&) = delete;
  CSerialComm& operator=(const CSerialComm&) = delete;

  // True from a successful open until the close.
  bool IsOpen() const;

  // Opens the device with the line settings last stored (115200 bit/s, 8N1
  // after construction). `name` is "\\.\COMn" (translated by
  // ResolvePortName) or a device path. Returns false on failure, with the
  // channel closed and, when `error` is given, the OS error and the device
  // path filled in (the name itself when it names no device): ENOENT for
  // "\\.\COM0" or a missing device, EBUSY when the device is held open by
  // this or another channel, EINVAL for a speed or code the line cannot
  // take, or whatever the OS reports for a step of the set-up. An open
  // channel is closed first.
  bool Open(const std::string& name, SerialError* error = nullptr);

  // As above, after storing the speed, byte size (5..8), parity code (0
  // none, 1 odd, 2 even, 3 mark, 4 space) and stop-bits code (0 one, 1 one
  // and a half, 2 two) for this and later opens.
  bool Open(const std::string& name, std::uint32_t baudRate, std::uint8_t byteSize,
            std::uint8_t parity, std::uint8_t stopBits, SerialError* error = nullptr);

  // As ByteChannel::Read. The time-out is 1000 ms after every open until a
  // call passes another. A port whose peer has gone (hang-up, I/O error)
  // reads 0 bytes at once rather than after the time-out: nothing can arrive
  // any more, and the caller learns so sooner. A closed channel reads 0.
  std::size_t Read(std::span<std::uint8_t> buffer, std::chrono::milliseconds timeout) override;

  // As ByteChannel::Write. After an open no write time-out is set until a
  // call passes one; such a write then waits as long as the bytes (and those
  // still queued) take on the wire at the line speed, twice over, plus one
  // second: ample for a peer that reads, finite for one that never does. A
  // peer that has gone ends the write at once. A closed channel does nothing.
  void Write(std::span<const std::uint8_t> bytes, std::chrono::milliseconds timeout) override;

  // Closes the port; does nothing when closed. The channel is closed
  // afterwards in every case; an OS failure of the close is thrown as
  // SerialError.
  void Close();

  // The device path of the open port (empty while closed).
  const std::string& DevicePath() const { return m_devicePath; }

  // Consulted by the name translation between the environment variable and
  // the /dev/ttyS default (the per-user port map). May be empty.
  void SetPortMap(PortMapLookup lookup) { m_portMap = std::move(lookup); }

 private:
  int m_fd = -1;
  std::string m_devicePath;
  LineSettings m_line;
  std::chrono::milliseconds m_readTimeout{1000};
  std::chrono::milliseconds m_writeTimeout{0};  // 0: no write time-out
  PortMapLookup m_portMap;

  bool Fail(int osError, const std::string& device, SerialError* error);
  void CloseQuietly() noexcept;
  std::chrono::milliseconds WriteLimitWithoutTimeout(std::size_t count) const;
};

}  // namespace corvane
