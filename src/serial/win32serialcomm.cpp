#include "win32serialcomm.h"

#include <windows.h>

#include <algorithm>
#include <system_error>
#include <utility>

namespace corvane {
namespace {

using namespace std::chrono_literals;

constexpr DWORD kQueueSize = 2048;
constexpr DWORD kOpenReadTimeoutMs = 1000;
constexpr DWORD kPurgeAll = PURGE_TXABORT | PURGE_RXABORT | PURGE_TXCLEAR | PURGE_RXCLEAR;
// How long past its time-out a call is left to the driver to end.
constexpr DWORD kDriverGraceMs = 50;

HANDLE HandleOf(void* port) {
  return static_cast<HANDLE>(port);
}

// Raw 8-bit data at the stored speed: no parity checking, no handshake of
// any kind, DTR and RTS held off; every member not set here is 0. The XON
// and XOFF characters and limits are filled in as drivers expect, but
// software flow control is off, so they never act on the line.
DCB LineDcb(const LineSettings& line) {
  DCB dcb{};
  dcb.DCBlength = sizeof dcb;
  dcb.BaudRate = line.baudRate;
  dcb.fBinary = 1;
  dcb.fDtrControl = DTR_CONTROL_DISABLE;
  dcb.fRtsControl = RTS_CONTROL_DISABLE;
  dcb.XonLim = 2048;
  dcb.XoffLim = 512;
  dcb.ByteSize = line.byteSize;
  dcb.Parity = line.parity;
  dcb.StopBits = line.stopBits;
  dcb.XonChar = 0x11;
  dcb.XoffChar = 0x13;
  return dcb;
}

// A read returns at once with what has been received, else with the first
// bytes to arrive, else with nothing after the constant; writes have no
// time-out until a call gives one.
COMMTIMEOUTS OpenTimeouts() {
  COMMTIMEOUTS timeouts{};
  timeouts.ReadIntervalTimeout = MAXDWORD;
  timeouts.ReadTotalTimeoutMultiplier = MAXDWORD;
  timeouts.ReadTotalTimeoutConstant = kOpenReadTimeoutMs;
  timeouts.WriteTotalTimeoutMultiplier = 0;
  timeouts.WriteTotalTimeoutConstant = 0;
  return timeouts;
}

// A per-call time-out as the port takes it. MAXDWORD in the read constant
// would turn the early return into "return at once".
DWORD TimeoutMs(std::chrono::milliseconds timeout) {
  return static_cast<DWORD>(
      std::min<std::chrono::milliseconds::rep>(timeout.count(), MAXDWORD - 1));
}

DWORD CountOf(std::size_t size) {
  return static_cast<DWORD>(std::min<std::size_t>(size, MAXDWORD));
}

SerialError SystemError(DWORD osError, std::string device) {
  return SerialError(std::error_code(static_cast<int>(osError), std::system_category()),
                     std::move(device));
}

// An event for one overlapped call, closed when the call is over.
class CallEvent {
 public:
  CallEvent() : m_event(::CreateEventA(nullptr, TRUE, FALSE, nullptr)) {}
  ~CallEvent() {
    if (m_event != nullptr) ::CloseHandle(m_event);
  }
  CallEvent(const CallEvent&) = delete;
  CallEvent& operator=(const CallEvent&) = delete;
  HANDLE Get() const { return m_event; }

 private:
  HANDLE m_event;
};

// Waits for an overlapped call that the system has queued; the byte count
// is what it leaves after a call that failed at once. The port's time-outs
// end the call by themselves. A driver that holds it past its time-out
// (Wine 8 never ends an overlapped read that asks for more bytes than
// arrive while the read multiplier is MAXDWORD) has it cancelled once the
// time-out and a grace have passed; a cancelled call keeps the bytes it
// had, as a timed-out one does. `limitMs` 0 is no time-out: the call is
// waited for as long as it takes.
DWORD Complete(HANDLE port, BOOL started, OVERLAPPED& overlapped, DWORD count, DWORD limitMs) {
  if (started || ::GetLastError() != ERROR_IO_PENDING) return count;
  const DWORD wait = limitMs == 0 ? INFINITE : limitMs + kDriverGraceMs;
  if (::WaitForSingleObject(overlapped.hEvent, wait) == WAIT_TIMEOUT)
    ::CancelIoEx(port, &overlapped);
  ::GetOverlappedResult(port, &overlapped, &count, TRUE);
  return count;
}

}  // namespace

Win32SerialComm::Win32SerialComm() : m_port(INVALID_HANDLE_VALUE) {}

Win32SerialComm::~Win32SerialComm() {
  if (IsOpen() && m_ownsHandle) CloseQuietly();
}

bool Win32SerialComm::IsOpen() const {
  return HandleOf(m_port) != INVALID_HANDLE_VALUE;
}

bool Win32SerialComm::Open(const std::string& name, std::uint32_t baudRate, std::uint8_t byteSize,
                           std::uint8_t parity, std::uint8_t stopBits, SerialError* error) {
  m_line = LineSettings{baudRate, byteSize, parity, stopBits};
  return Open(name, error);
}

bool Win32SerialComm::Open(const std::string& name, SerialError* error) {
  CloseQuietly();
  // No sharing: while the channel has the port, nobody else may open it.
  const HANDLE port =
      ::CreateFileA(name.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                    FILE_FLAG_OVERLAPPED | FILE_ATTRIBUTE_NORMAL, nullptr);
  if (port == INVALID_HANDLE_VALUE) return Fail(::GetLastError(), name, error);
  m_port = port;
  m_ownsHandle = true;

  // What the driver makes of these is its own affair: a port that keeps
  // other settings still counts as open.
  COMMTIMEOUTS timeouts = OpenTimeouts();
  ::SetCommTimeouts(port, &timeouts);
  m_readTimeoutMs = timeouts.ReadTotalTimeoutConstant;
  m_writeTimeoutMs = timeouts.WriteTotalTimeoutConstant;
  DCB dcb = LineDcb(m_line);
  ::SetCommState(port, &dcb);

  // Whatever a previous user left in either queue, or still had under way,
  // is not part of this session.
  if (::SetupComm(port, kQueueSize, kQueueSize) && ::ClearCommBreak(port) &&
      ::PurgeComm(port, kPurgeAll) && ::FlushFileBuffers(port)) {
    return true;
  }
  const DWORD failure = ::GetLastError();
  CloseQuietly();
  return Fail(failure, name, error);
}

std::size_t Win32SerialComm::Read(std::span<std::uint8_t> buffer,
                                  std::chrono::milliseconds timeout) {
  if (buffer.empty() || !IsOpen()) return 0;
  const HANDLE port = HandleOf(m_port);
  const CallEvent event;
  OVERLAPPED overlapped{};
  overlapped.hEvent = event.Get();
  if (timeout > 0ms) {
    // The new constant stays for later reads that pass 0; the interval and
    // multiplier keep their values (MAXDWORD after an open).
    m_readTimeoutMs = TimeoutMs(timeout);
    COMMTIMEOUTS timeouts{};
    ::GetCommTimeouts(port, &timeouts);
    timeouts.ReadTotalTimeoutConstant = m_readTimeoutMs;
    ::SetCommTimeouts(port, &timeouts);
  }
  DWORD count = 0;
  const BOOL started = ::ReadFile(port, buffer.data(), CountOf(buffer.size()), &count, &overlapped);
  return Complete(port, started, overlapped, count, m_readTimeoutMs);
}

void Win32SerialComm::Write(std::span<const std::uint8_t> bytes,
                            std::chrono::milliseconds timeout) {
  if (bytes.empty() || !IsOpen()) return;
  const HANDLE port = HandleOf(m_port);
  const CallEvent event;
  OVERLAPPED overlapped{};
  overlapped.hEvent = event.Get();
  if (timeout > 0ms) {
    // With the multiplier at 0 the constant bounds the whole write; it
    // stays for later writes that pass 0.
    m_writeTimeoutMs = TimeoutMs(timeout);
    COMMTIMEOUTS timeouts{};
    ::GetCommTimeouts(port, &timeouts);
    timeouts.WriteTotalTimeoutConstant = m_writeTimeoutMs;
    ::SetCommTimeouts(port, &timeouts);
  }
  // A short or failed write is not reported: the exchange learns of it from
  // the reply that does not come.
  DWORD count = 0;
  const BOOL started = ::WriteFile(port, bytes.data(), CountOf(bytes.size()), &count, &overlapped);
  Complete(port, started, overlapped, count, m_writeTimeoutMs);
}

std::size_t Win32SerialComm::DiscardInput() {
  if (!IsOpen()) return 0;
  const HANDLE port = HandleOf(m_port);
  DWORD errors = 0;
  COMSTAT status{};
  const DWORD waiting = ::ClearCommError(port, &errors, &status) ? status.cbInQue : 0;
  ::PurgeComm(port, PURGE_RXCLEAR);
  return waiting;
}

void Win32SerialComm::Close() {
  const HANDLE port = HandleOf(std::exchange(m_port, INVALID_HANDLE_VALUE));
  m_ownsHandle = false;
  if (port == INVALID_HANDLE_VALUE) return;
  if (!::CloseHandle(port)) throw SystemError(::GetLastError(), {});
}

bool Win32SerialComm::Fail(unsigned long osError, const std::string& name, SerialError* error) {
  if (error != nullptr) *error = SystemError(osError, name);
  return false;
}

void Win32SerialComm::CloseQuietly() noexcept {
  try {
    Close();
  } catch (const SerialError&) {
    // The handle is released either way; there is nobody to tell.
  }
}

}  // namespace corvane
