// win32_channel_check PORT MISSING_PORT: opens PORT ("\\.\COM12") through
// CSerialComm at 57600 bit/s, 8N1, as the tool does for a TORVIK-A,
// with a converter (torvik-sim) behind it, and reports what the channel
// and the port made of each step: the line settings and time-outs the
// port holds after the open and after calls that pass their own
// time-outs, the byte counts of reads and writes, an open of MISSING_PORT,
// where nothing is, closing, and opening again. (Wine does not keep a
// device to one opener, so a second open of the held port is not asked.)
//
// Prints one "name=value" line per fact and judges nothing itself: the
// Wine test runs it and checks the facts. Under Wine a read returns at its
// time-out rather than at the first byte, so nothing here is timed.
#include <windows.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "serialcomm.h"

namespace {

using corvane::CSerialComm;
using corvane::SerialError;
using namespace std::chrono_literals;

constexpr std::array<std::uint8_t, 6> kReadRequest{0xF7, 0xF8, 0x03, 0x01, 0xAA, 0xA7};
constexpr std::array<std::uint8_t, 9> kProbeA{0xF7, 0xF8, 0x02, 0x04, 0x20, 0x05, 0x04, 0x01, 0x29};

void Say(const std::string& name, const std::string& value) {
  std::printf("%s=%s\n", name.c_str(), value.c_str());
  std::fflush(stdout);
}

std::string Failure(const SerialError& error) {
  return "error " + std::to_string(error.OsError()) + ": " + error.code().message();
}

std::string Hex(std::span<const std::uint8_t> bytes) {
  std::string text;
  char byte[4];
  for (std::uint8_t b : bytes) {
    std::snprintf(byte, sizeof byte, "%s%02X", text.empty() ? "" : " ", b);
    text += byte;
  }
  return text;
}

HANDLE PortOf(const CSerialComm& channel) {
  return static_cast<HANDLE>(channel.NativeHandle());
}

// ReadIntervalTimeout,ReadTotalTimeoutMultiplier,ReadTotalTimeoutConstant,
// WriteTotalTimeoutMultiplier,WriteTotalTimeoutConstant
std::string Timeouts(const CSerialComm& channel) {
  COMMTIMEOUTS t{};
  if (!::GetCommTimeouts(PortOf(channel), &t)) return "unreadable";
  return std::to_string(t.ReadIntervalTimeout) + "," +
         std::to_string(t.ReadTotalTimeoutMultiplier) + "," +
         std::to_string(t.ReadTotalTimeoutConstant) + "," +
         std::to_string(t.WriteTotalTimeoutMultiplier) + "," +
         std::to_string(t.WriteTotalTimeoutConstant);
}

void SayLine(const CSerialComm& channel) {
  DCB dcb{};
  dcb.DCBlength = sizeof dcb;
  if (!::GetCommState(PortOf(channel), &dcb)) {
    Say("line", "unreadable");
    return;
  }
  Say("line", std::to_string(dcb.BaudRate) + "," + std::to_string(dcb.ByteSize) + "," +
                  std::to_string(dcb.Parity) + "," + std::to_string(dcb.StopBits));
  // Output flow control on CTS, DSR and XON/XOFF, input flow control on
  // XON/XOFF: all off. DTR and RTS are not read back: a pseudo-terminal
  // has no modem lines, so Wine makes up what it reports for them.
  Say("flow", std::to_string(dcb.fOutxCtsFlow) + "," + std::to_string(dcb.fOutxDsrFlow) + "," +
                  std::to_string(dcb.fOutX) + "," + std::to_string(dcb.fInX));
}

// Reads as the read exchange collects a reply: 64 bytes a call with
// 1000 ms, until 33 bytes are in or a read brings none.
std::vector<std::uint8_t> CollectReply(CSerialComm& channel) {
  std::vector<std::uint8_t> reply(96);
  std::size_t have = 0;
  while (have < 33) {
    const std::size_t got = channel.Read(std::span(reply).subspan(have, 64), 1000ms);
    if (got == 0) break;
    have += got;
  }
  reply.resize(have);
  return reply;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "Usage: win32_channel_check PORT MISSING_PORT\n");
    return 2;
  }
  const std::string port = argv[1];
  const std::string missing = argv[2];

  CSerialComm channel;
  Say("open_before", channel.IsOpen() ? "open" : "closed");
  SerialError error;
  if (!channel.Open(port, 57600, 8, 0, 0, &error)) {
    Say("open", Failure(error));
    return 1;
  }
  Say("open", channel.IsOpen() ? "ok" : "closed after success");
  Say("timeouts_after_open", Timeouts(channel));
  SayLine(channel);

  // Nothing to read or write: the port's time-outs stay as they are.
  std::array<std::uint8_t, 64> buffer{};
  Say("empty_read", std::to_string(channel.Read(std::span(buffer).first(0), 700ms)));
  channel.Write({}, 300ms);
  Say("timeouts_after_empty_calls", Timeouts(channel));

  // The read exchange's first attempt.
  channel.Write(kReadRequest, 100ms);
  const std::vector<std::uint8_t> reply = CollectReply(channel);
  Say("reply_bytes", std::to_string(reply.size()));
  Say("reply_header", Hex(std::span(reply).first(std::min<std::size_t>(reply.size(), 4))));
  Say("timeouts_after_exchange", Timeouts(channel));

  // Nothing pending: 0 bytes; the time-out passed stays for reads that
  // pass 0.
  Say("silent_read", std::to_string(channel.Read(buffer, 250ms)));
  Say("timeouts_after_250", Timeouts(channel));
  Say("silent_read_keeping", std::to_string(channel.Read(buffer, 0ms)));
  Say("timeouts_after_0", Timeouts(channel));

  // The probe's acknowledgement: five bytes, read with room for 32.
  channel.Write(kProbeA, 120ms);
  const std::size_t acked = channel.Read(std::span(buffer).first(32), 500ms);
  Say("ack_bytes", std::to_string(acked));
  Say("ack", Hex(std::span(buffer).first(acked)));

  CSerialComm absent;
  SerialError absentError;
  Say("missing_open", absent.Open(missing, &absentError) ? "ok" : Failure(absentError));
  Say("missing_device", absentError.DevicePath());
  Say("missing_is_open", absent.IsOpen() ? "1" : "0");

  try {
    channel.Close();
    Say("close", channel.IsOpen() ? "still open" : "ok");
    channel.Close();
    Say("close_again", "ok");
  } catch (const SerialError& e) {
    Say("close", std::string("threw: ") + e.what());
  }

  // Every open sets the open-time time-outs again.
  Say("reopen", channel.Open(port, &error) ? "ok" : Failure(error));
  Say("timeouts_after_reopen", Timeouts(channel));
  channel.Write(kReadRequest, 100ms);
  Say("reopen_reply_bytes", std::to_string(CollectReply(channel).size()));

  // Destroying an open channel lets the port go.
  {
    CSerialComm scoped;
    channel.Close();
    Say("scoped_open", scoped.Open(port, &error) ? "ok" : Failure(error));
  }
  Say("open_after_destroyed", channel.Open(port, &error) ? "ok" : Failure(error));
  return 0;
}
