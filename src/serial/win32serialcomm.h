// Win32SerialComm: the serial channel on Windows, on the Win32
// communications interface. One COM port, opened exclusively with fixed raw
// line settings (8 data bits by default, no parity, one stop bit, no flow
// control, DTR and RTS held low), and overlapped reads and writes that each
// wait for their own completion under a per-call time-out. It moves bytes
// and knows nothing about frames.
//
// The port's COMMTIMEOUTS carry the time-outs: after an open, reads return
// at once with what has been received, else with the first bytes to arrive,
// else with nothing after 1000 ms (MAXDWORD, MAXDWORD, 1000); writes have no
// time-out. A read or write that passes a time-out sets it for itself and
// for the later calls that pass 0. A call the driver holds past its
// time-out is cancelled shortly after, keeping the bytes it had: no call
// blocks much longer than its time-out, whatever the driver does.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "bytechannel.h"
#include "linesettings.h"
#include "serialerror.h"

namespace corvane {

class Win32SerialComm : public ByteChannel {
 public:
  // Closed, with 115200 bit/s, 8 data bits, no parity and one stop bit as
  // the line settings of the next open.
  Win32SerialComm();
  // Closes the port if it is open.
  ~Win32SerialComm() override;
  Win32SerialComm(const Win32SerialComm&) = delete;
  Win32SerialComm& operator=(const Win32SerialComm&) = delete;

  // True from a successful open until the close.
  bool IsOpen() const;

  // Opens `name`, a Win32 device path such as "\\.\COM3", with the line
  // settings last stored: exclusively, set to the open-time time-outs and
  // the line settings (whether the driver takes them is not checked), with
  // 2048-byte queues, the line out of break, both queues emptied and
  // pending I/O abandoned, and the output flushed. Returns false when the
  // port cannot be opened (missing, held by another program, not a serial
  // port) or a step of the set-up fails; the channel is closed then and,
  // when `error` is given, it holds the system's error code, its message
  // text and `name`. An open channel is closed first.
  bool Open(const std::string& name, SerialError* error = nullptr);

  // As above, after storing the speed, byte size, parity code (0 none, 1
  // odd, 2 even, 3 mark, 4 space) and stop-bits code (0 one, 1 one and a
  // half, 2 two) for this and later opens.
  bool Open(const std::string& name, std::uint32_t baudRate, std::uint8_t byteSize,
            std::uint8_t parity, std::uint8_t stopBits, SerialError* error = nullptr);

  // As ByteChannel::Read. A closed channel and an empty buffer read 0
  // without touching the port.
  std::size_t Read(std::span<std::uint8_t> buffer, std::chrono::milliseconds timeout) override;

  // As ByteChannel::Write. A closed channel and no bytes do nothing.
  void Write(std::span<const std::uint8_t> bytes, std::chrono::milliseconds timeout) override;

  // Empties the driver's input queue (PurgeComm with PURGE_RXCLEAR);
  // returns how many bytes it held. A closed channel does nothing.
  std::size_t DiscardInput() override;

  // Never: on Windows Ctrl-C ends the program, and the system closes the
  // port.
  bool Stopping() const override { return false; }

  // Closes the port; does nothing when closed. The channel is closed
  // afterwards in every case; a failure of the system's close is thrown as
  // SerialError with the system's error code and no device.
  void Close();

  // The port's HANDLE, for reading back what the port holds;
  // INVALID_HANDLE_VALUE while closed.
  void* NativeHandle() const { return m_port; }

 private:
  void* m_port;  // the port's HANDLE; INVALID_HANDLE_VALUE while closed
  LineSettings m_line;
  bool m_ownsHandle = true;
  // The time-outs in force on the port, in ms; 0 for writes: none.
  unsigned long m_readTimeoutMs = 1000;
  unsigned long m_writeTimeoutMs = 0;

  bool Fail(unsigned long osError, const std::string& name, SerialError* error);
  void CloseQuietly() noexcept;
};

// The window's one channel goes by the name the window knows it by.
using CSerialComm = Win32SerialComm;

}  // namespace corvane
