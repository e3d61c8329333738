// CSerialComm: the one serial port of the tool, opened exclusively with
// fixed raw line settings (8 data bits by default, no parity, one stop bit,
// no flow control, DTR and RTS held low), and reads and writes that each
// wait under a per-call time-out. It moves bytes and knows nothing about
// frames.
//
// One class with one implementation per platform: unix/serialcomm_unix.cpp
// on termios, with UUCP lock files and a look at who else holds the device;
// win32/serialcomm_win32.cpp on the Win32 communications interface, where
// the system itself keeps a port to one program at a time. What differs
// between the two is said at each function; the few functions that only
// one platform has come last in the public part. serialcomm.cpp holds what
// both share.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "bytechannel.h"
#include "linesettings.h"
#include "serialerror.h"
#ifndef _WIN32
#include "portmaplookup.h"
#endif

namespace corvane {

class HolderSurvey;

class CSerialComm : public ByteChannel {
 public:
  // Closed, with 115200 bit/s, 8 data bits, no parity and one stop bit as
  // the line settings of the next open.
  CSerialComm();
  // Closes the port if it is open, without a word about a failed close.
  ~CSerialComm() override;
  CSerialComm(const CSerialComm&) = delete;
  CSerialComm& operator=(const CSerialComm&) = delete;

  // True from a successful open until the close.
  bool IsOpen() const;

  // Opens the port with the line settings last stored. Returns false on
  // failure, with the channel closed and, when `error` is given, the OS
  // error and the device filled in. An open channel is closed first.
  //
  // Linux: `name` is "\\.\COMn" (translated by ResolvePortName) or a device
  // path. The error names the device path (the name itself when it names
  // no device): ENOENT for "\\.\COM0" or a missing device, EBUSY when the
  // port is someone else's, EINVAL for a speed or code the line cannot
  // take, or whatever the OS reports for a step of the set-up.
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
  //
  // Windows: `name` is a Win32 device path such as "\\.\COM3". The port is
  // opened without sharing, set to the open-time time-outs and the line
  // settings (whether the driver takes them is not checked), with 2048-byte
  // queues, the line out of break, both queues emptied and pending I/O
  // abandoned, and the output flushed. It fails when the port is missing,
  // held by another program or no serial port, or when a step of the set-up
  // fails; the error holds the system's error code, its message text and
  // `name`.
  bool Open(const std::string& name, SerialError* error = nullptr);

  // As above, after storing the speed, byte size (5..8), parity code (0
  // none, 1 odd, 2 even, 3 mark, 4 space) and stop-bits code (0 one, 1 one
  // and a half, 2 two) for this and later opens.
  bool Open(const std::string& name, std::uint32_t baudRate, std::uint8_t byteSize,
            std::uint8_t parity, std::uint8_t stopBits, SerialError* error = nullptr);

  // As ByteChannel::Read: returns at once with what has been received,
  // else with the first bytes to arrive, else with 0 once the time-out has
  // run out. The time-out is 1000 ms after every open until a call passes
  // another. A closed channel and an empty buffer read 0 without touching
  // the port.
  //
  // Linux: a port whose peer has gone (hang-up, I/O error) reads 0 bytes at
  // once rather than after the time-out: nothing can arrive any more, and
  // the caller learns so sooner. Every read reads 0 once the stop
  // descriptor is readable, bytes waiting or not.
  //
  // Windows: the port's COMMTIMEOUTS carry the time-out (MAXDWORD, MAXDWORD
  // and the time-out). A call the driver holds past its time-out is
  // cancelled shortly after, keeping the bytes it had: no call blocks much
  // longer than its time-out, whatever the driver does.
  std::size_t Read(std::span<std::uint8_t> buffer, std::chrono::milliseconds timeout) override;

  // As ByteChannel::Write. After an open no write time-out is set until a
  // call passes one. A short or failed write is not reported. A closed
  // channel and no bytes do nothing.
  //
  // Linux: returns once the bytes have left: handed to the driver and its
  // output queue (TIOCOUTQ), and where the driver tells (8250 family), the
  // UART's transmitter, empty; or when the time-out has run out, whichever
  // is first. Without a time-out a write waits as long as the bytes (and
  // those still queued) take on the wire at the line speed, twice over,
  // plus one second: ample for a peer that reads, finite for one that never
  // does. A peer that has gone ends the write at once, as does a readable
  // stop descriptor; once it is readable, a write sends nothing at all.
  //
  // Windows: the time-out is the port's total write time-out (its
  // multiplier stays 0); a call the driver holds past it is cancelled
  // shortly after, as a read is.
  void Write(std::span<const std::uint8_t> bytes, std::chrono::milliseconds timeout) override;

  // Empties the driver's input queue (Linux: tcflush TCIFLUSH; Windows:
  // PurgeComm with PURGE_RXCLEAR); returns how many bytes it held. A closed
  // channel does nothing.
  std::size_t DiscardInput() override;

  // Linux: true once the stop descriptor is readable. Windows: never, as
  // Ctrl-C ends the program there and the system closes the port.
  bool Stopping() const override;

  // Gone once the device has gone (Linux: DeviceGone()); Refused when the
  // last write ended with bytes the driver never took (an OS error, or a
  // full output queue until the time-out); else Working. Windows: always
  // Working.
  PortState State() const override;

  // Closes the port; does nothing when closed. The channel is closed
  // afterwards in every case; an OS failure of the close is thrown as
  // SerialError with the OS error and no device.
  //
  // Linux: the terminal gets back the line settings the open found on it,
  // after the bytes written have left (bounded as a write without time-out
  // is), unless the device has gone; the lock file goes last.
  void Close();

  // The device of the open port (empty while closed): on Linux the device
  // path a COM name stood for, on Windows the name opened.
  const std::string& DevicePath() const;

#ifdef _WIN32
  // The port's HANDLE, for reading back what the port holds;
  // INVALID_HANDLE_VALUE while closed.
  void* NativeHandle() const;
#else
  // True once the kernel has reported the open device hung up or failed
  // (an adapter pulled out: a hang-up, EIO, ENXIO or ENODEV): nothing
  // passes any more until the port is closed and opened again. A read that
  // only timed out (a converter that does not answer, another program
  // reading the replies away) leaves it false. False while closed.
  bool DeviceGone() const;

  // Looks, without reading or writing a byte, whether the open device has
  // gone: the kernel reports a hang-up or an error on it, or its device
  // node has been removed. Sets DeviceGone() when so, and answers it.
  // Costs one poll and one stat; for a holder that keeps the port open
  // between exchanges and wants to know at once. Not to be called while
  // another thread reads or writes.
  bool CheckDeviceGone();

  // The UUCP lock file held while open; empty when none could be taken.
  const std::string& LockFile() const;

  // Renews the lock file's time stamp when it is due (PortLock::KeepFresh),
  // so that programs which take an old lock as left over keep honouring
  // it. Every read and write does this; a holder that keeps the port open
  // without exchanging (a window connected for hours) calls it every few
  // seconds. Not to be called while another thread reads or writes.
  void KeepLockFresh();

  // Consulted by the name translation between the environment variable and
  // the /dev/ttyS default (the per-user port map). May be empty.
  void SetPortMap(PortMapLookup lookup);

  // A descriptor whose readability means the program is stopping (a
  // StopSignals' Fd()): every wait of a read or write then ends at once,
  // and nothing more is sent or read. -1, the default, for none.
  void SetStopFd(int fd);

  // Where lock files are made: kLockDirectory unless a test says otherwise.
  void SetLockDirectory(std::string directory);

  // Who else holds the device is asked of `survey`, which answers every
  // channel of a batch that asks at about the same time from one look
  // through /proc (holdersurvey.h); it must outlive the opens. Null, the
  // default: each open looks for itself.
  void SetHolderSurvey(HolderSurvey* survey);
#endif

 private:
  // The platform's own state: the port's descriptor or handle, the time-outs
  // in force and, on Linux, the lock, the line settings found and the stop
  // descriptor.
  struct Impl;

  void CloseQuietly() noexcept;

  LineSettings m_line;  // for the next open
  std::unique_ptr<Impl> m_impl;
};

}  // namespace corvane
