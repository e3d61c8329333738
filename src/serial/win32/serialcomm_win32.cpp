// CSerialComm on Windows: a COM port through the Win32 communications
// interface, with overlapped reads and writes that each wait for their own
// completion. The port's COMMTIMEOUTS carry the time-outs: after an open,
// reads return at once with what has been received, else with the first
// bytes to arrive, else with nothing after 1000 ms (MAXDWORD, MAXDWORD,
// 1000); writes have no time-out. A read or write that passes a time-out
// sets it for itself and for the later calls that pass 0.
#include <windows.h>

#include <algorithm>
#include <system_error>
#include <utility>

#include "serialcomm.h"

namespace corvane {
namespace {

using namespace std::chrono_literals;

constexpr DWORD kQueueSize = 2048;
constexpr DWORD kOpenReadTimeoutMs = 1000;
constexpr DWORD kPurgeAll = PURGE_TXABORT | PURGE_RXABORT | PURGE_TXCLEAR | PURGE_RXCLEAR;
// How long past its time-out a call is left to the driver to end.
constexpr DWORD kDriverGraceMs = 50;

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

struct CSerialComm::Impl {
  HANDLE port = INVALID_HANDLE_VALUE;
  std::string devicePath;  // the name the port was opened by
  // Whether the destructor closes the port: set by an open, cleared by the
  // close.
  bool ownsHandle = true;
  // The time-outs in force on the port, in ms; 0 for writes: none.
  DWORD readTimeoutMs = kOpenReadTimeoutMs;
  DWORD writeTimeoutMs = 0;
};

namespace {

bool Fail(DWORD osError, const std::string& name, SerialError* error) {
  if (error != nullptr) *error = SystemError(osError, name);
  return false;
}

}  // namespace

CSerialComm::CSerialComm() : m_impl(std::make_unique<Impl>()) {}

CSerialComm::~CSerialComm() {
  if (IsOpen() && m_impl->ownsHandle) CloseQuietly();
}

bool CSerialComm::IsOpen() const {
  return m_impl->port != INVALID_HANDLE_VALUE;
}

const std::string& CSerialComm::DevicePath() const {
  return m_impl->devicePath;
}

void* CSerialComm::NativeHandle() const {
  return m_impl->port;
}

bool CSerialComm::Stopping() const {
  return false;
}

// The Win32 channel does not tell a device gone or a refused write apart
// from silence.
ByteChannel::PortState CSerialComm::State() const {
  return PortState::Working;
}

bool CSerialComm::Open(const std::string& name, SerialError* error) {
  CloseQuietly();
  Impl& state = *m_impl;
  // No sharing: while the channel has the port, nobody else may open it.
  const HANDLE port =
      ::CreateFileA(name.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                    FILE_FLAG_OVERLAPPED | FILE_ATTRIBUTE_NORMAL, nullptr);
  if (port == INVALID_HANDLE_VALUE) return Fail(::GetLastError(), name, error);
  state.port = port;
  state.ownsHandle = true;

  // What the driver makes of these is its own affair: a port that keeps
  // other settings still counts as open.
  COMMTIMEOUTS timeouts = OpenTimeouts();
  ::SetCommTimeouts(port, &timeouts);
  state.readTimeoutMs = timeouts.ReadTotalTimeoutConstant;
  state.writeTimeoutMs = timeouts.WriteTotalTimeoutConstant;
  DCB dcb = LineDcb(m_line);
  ::SetCommState(port, &dcb);

  // Whatever a previous user left in either queue, or still had under way,
  // is not part of this session.
  if (::SetupComm(port, kQueueSize, kQueueSize) && ::ClearCommBreak(port) &&
      ::PurgeComm(port, kPurgeAll) && ::FlushFileBuffers(port)) {
    state.devicePath = name;
    return true;
  }
  const DWORD failure = ::GetLastError();
  CloseQuietly();
  return Fail(failure, name, error);
}

std::size_t CSerialComm::Read(std::span<std::uint8_t> buffer, std::chrono::milliseconds timeout) {
  if (buffer.empty() || !IsOpen()) return 0;
  Impl& state = *m_impl;
  const HANDLE port = state.port;
  const CallEvent event;
  OVERLAPPED overlapped{};
  overlapped.hEvent = event.Get();
  if (timeout > 0ms) {
    // The new constant stays for later reads that pass 0; the interval and
    // multiplier keep their values (MAXDWORD after an open).
    state.readTimeoutMs = TimeoutMs(timeout);
    COMMTIMEOUTS timeouts{};
    ::GetCommTimeouts(port, &timeouts);
    timeouts.ReadTotalTimeoutConstant = state.readTimeoutMs;
    ::SetCommTimeouts(port, &timeouts);
  }
  DWORD count = 0;
  const BOOL started = ::ReadFile(port, buffer.data(), CountOf(buffer.size()), &count, &overlapped);
  return Complete(port, started, overlapped, count, state.readTimeoutMs);
}

void CSerialComm::Write(std::span<const std::uint8_t> bytes, std::chrono::milliseconds timeout) {
  if (bytes.empty() || !IsOpen()) return;
  Impl& state = *m_impl;
  const HANDLE port = state.port;
  const CallEvent event;
  OVERLAPPED overlapped{};
  overlapped.hEvent = event.Get();
  if (timeout > 0ms) {
    // With the multiplier at 0 the constant bounds the whole write; it
    // stays for later writes that pass 0.
    state.writeTimeoutMs = TimeoutMs(timeout);
    COMMTIMEOUTS timeouts{};
    ::GetCommTimeouts(port, &timeouts);
    timeouts.WriteTotalTimeoutConstant = state.writeTimeoutMs;
    ::SetCommTimeouts(port, &timeouts);
  }
  // A short or failed write is not reported: the exchange learns of it from
  // the reply that does not come.
  DWORD count = 0;
  const BOOL started = ::WriteFile(port, bytes.data(), CountOf(bytes.size()), &count, &overlapped);
  Complete(port, started, overlapped, count, state.writeTimeoutMs);
}

std::size_t CSerialComm::DiscardInput() {
  if (!IsOpen()) return 0;
  const HANDLE port = m_impl->port;
  DWORD errors = 0;
  COMSTAT status{};
  const DWORD waiting = ::ClearCommError(port, &errors, &status) ? status.cbInQue : 0;
  ::PurgeComm(port, PURGE_RXCLEAR);
  return waiting;
}

void CSerialComm::Close() {
  Impl& state = *m_impl;
  const HANDLE port = std::exchange(state.port, INVALID_HANDLE_VALUE);
  state.ownsHandle = false;
  state.devicePath.clear();
  if (port == INVALID_HANDLE_VALUE) return;
  if (!::CloseHandle(port)) throw SystemError(::GetLastError(), {});
}

}  // namespace corvane
