// CSerialComm: the one serial port of the tool, opened exclusively with
// fixed raw line settings (8 data bits by default, no parity, one stop bit,
// no flow control, DTR and RTS low), reads and writes with per-call
// time-outs. It moves bytes and knows nothing about frames.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <system_error>

#include "bytechannel.h"
#include "linesettings.h"
#include "portlock.h"
#include "portmaplookup.h"
#include "serialerror.h"

struct termios;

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
  // "\\.\COM0" or a missing device, EBUSY when the port is someone
  // else's, EINVAL for a speed or code the line cannot take, or whatever
  // the OS reports for a step of the set-up. An open channel is closed
  // first.
  //
  // Terminals that are never a converter's port are refused unopened, with
  // the error's Refused() saying why (terminalrefusal.h): /dev/tty, the
  // terminal this program runs in, /dev/ptmx. A device that is no terminal
  // at all fails with ENOTTY.
  //
  // The port is someone else's, and the error's Busy() says whose where it
  // can, when
  //   - its UUCP lock file (portlock.h) names a live process, is being
  //     written, cannot be read, or is left over but may not be removed by
  //     this user (PortLock::Acquire); otherwise the channel holds that lock
  //     file until it closes;
  //   - another process that this user can see in /proc holds the device
  //     open, under any name (the device numbers are compared), even
  //     without any lock;
  //   - another channel holds it, or another program has made it exclusive
  //     (TIOCEXCL), which root could otherwise walk past;
  //   - the kernel refuses the open for the exclusive mark (Busy()'s
  //     exclusiveMark), which it does to everybody but root.
  // The channel makes the terminal exclusive itself and takes that back at
  // the close; it never clears an exclusive flag that a holder set. A flag
  // left on a terminal that nobody holds any more (a program killed on a
  // pseudo-terminal) counts as the channel's own once it has opened past it,
  // which only root can.
  bool Open(const std::string& name, SerialError* error = nullptr);

  // As above, after storing the speed, byte size (5..8), parity code (0
  // none, 1 odd, 2 even, 3 mark, 4 space) and stop-bits code (0 one, 1 one
  // and a half, 2 two) for this and later opens.
  bool Open(const std::string& name, std::uint32_t baudRate, std::uint8_t byteSize,
            std::uint8_t parity, std::uint8_t stopBits, SerialError* error = nullptr);

  // As ByteChannel::Read. The time-out is 1000 ms after every open until a
  // call passes another. A port whose peer has gone (hang-up, I/O error)
  // reads 0 bytes at once rather than after the time-out: nothing can arrive
  // any more, and the caller learns so sooner. A closed channel reads 0, as
  // does every read once the stop descriptor is readable, bytes waiting or
  // not.
  std::size_t Read(std::span<std::uint8_t> buffer, std::chrono::milliseconds timeout) override;

  // As ByteChannel::Write. Returns once the bytes have left: handed to the
  // driver and its output queue (TIOCOUTQ), and where the driver tells
  // (8250 family), the UART's transmitter, empty; or when the time-out has
  // run out, whichever is first. After an open no write time-out is set
  // until a call passes one; such a write then waits as long as the bytes
  // (and those still queued) take on the wire at the line speed, twice
  // over, plus one second: ample for a peer that reads, finite for one that
  // never does. A peer that has gone ends the write at once, as does a
  // readable stop descriptor; once it is readable, a write sends nothing at
  // all. A closed channel does nothing.
  void Write(std::span<const std::uint8_t> bytes, std::chrono::milliseconds timeout) override;

  // Empties the terminal's input queue (tcflush TCIFLUSH); returns how many
  // bytes it held. A closed channel does nothing.
  std::size_t DiscardInput() override;

  // True once the stop descriptor is readable.
  bool Stopping() const override;

  // Gone once DeviceGone(); Refused when the last write ended with bytes
  // the driver never took (an OS error, or a full output queue until the
  // time-out), else Working.
  PortState State() const override;

  // Closes the port; does nothing when closed. The terminal gets back the
  // line settings the open found on it, after the bytes written have left
  // (bounded as a write without time-out is), unless the device has gone.
  // The channel is closed afterwards in every case; an OS failure of the
  // close is thrown as SerialError.
  void Close();

  // The device path of the open port (empty while closed).
  const std::string& DevicePath() const { return m_devicePath; }

  // True once the kernel has reported the open device hung up or failed
  // (an adapter pulled out: a hang-up, EIO, ENXIO or ENODEV): nothing
  // passes any more until the port is closed and opened again. A read that
  // only timed out (a converter that does not answer, another program
  // reading the replies away) leaves it false. False while closed.
  bool DeviceGone() const { return m_deviceGone; }

  // Looks, without reading or writing a byte, whether the open device has
  // gone: the kernel reports a hang-up or an error on it, or its device
  // node has been removed. Sets DeviceGone() when so, and answers it.
  // Costs one poll and one stat; for a holder that keeps the port open
  // between exchanges and wants to know at once. Not to be called while
  // another thread reads or writes.
  bool CheckDeviceGone();

  // The UUCP lock file held while open; empty when none could be taken.
  const std::string& LockFile() const { return m_lock.Path(); }

  // Renews the lock file's time stamp when it is due (PortLock::KeepFresh),
  // so that programs which take an old lock as left over keep honouring
  // it. Every read and write does this; a holder that keeps the port open
  // without exchanging (a window connected for hours) calls it every few
  // seconds. Not to be called while another thread reads or writes.
  void KeepLockFresh();

  // Consulted by the name translation between the environment variable and
  // the /dev/ttyS default (the per-user port map). May be empty.
  void SetPortMap(PortMapLookup lookup) { m_portMap = std::move(lookup); }

  // A descriptor whose readability means the program is stopping (a
  // StopSignals' Fd()): every wait of a read or write then ends at once,
  // and nothing more is sent or read. -1, the default, for none.
  void SetStopFd(int fd) { m_stopFd = fd; }

  // Where lock files are made: kLockDirectory unless a test says otherwise.
  void SetLockDirectory(std::string directory) { m_lockDirectory = std::move(directory); }

 private:
  int m_fd = -1;
  std::string m_devicePath;
  PortLock m_lock;
  std::string m_lockDirectory = kLockDirectory;
  bool m_setExclusive = false;
  // The line settings the open found, given back at the close; null while
  // closed. Held apart so that users of this header do not get termios.h.
  std::unique_ptr<termios> m_foundLine;
  bool m_deviceGone = false;
  bool m_writeRefused = false;
  int m_stopFd = -1;
  LineSettings m_line;
  std::chrono::milliseconds m_readTimeout{1000};
  std::chrono::milliseconds m_writeTimeout{0};  // 0: no write time-out
  PortMapLookup m_portMap;

  bool Fail(const SerialError& failure, SerialError* error);
  void CloseQuietly() noexcept;
  std::chrono::milliseconds WireTime(std::size_t count) const;
  std::chrono::milliseconds WriteLimitWithoutTimeout(std::size_t count) const;
  std::size_t BytesNotYetSent() const;
  // Waits until the output has left or the deadline has passed; a readable
  // `stopFd` (-1: none) ends the wait at once.
  void WaitUntilSent(std::chrono::steady_clock::time_point deadline, int stopFd);
};

}  // namespace corvane
