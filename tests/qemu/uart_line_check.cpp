// uart_line_check DEVICE SPEED: opens DEVICE through CSerialComm at SPEED,
// 8N1, as the tool does, and reports what the driver made of it while the
// channel holds the port: the line settings it
// kept, the modem lines, the kind of UART, and whether the modem-line and
// break requests the channel relies on succeed. A pseudo-terminal refuses
// those requests, which the channel tolerates; on a UART they must work.
//
// Prints one "name=value" line per fact and judges nothing itself: the
// QEMU test runs it in the guest on the kernel's 8250 driver and on this
// machine's pseudo-terminals and compares.
#include <linux/serial.h>
#include <sys/ioctl.h>
#include <termios.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "descriptorof.h"
#include "serialcomm.h"
#include "termiosline.h"

namespace {

using corvane::CSerialComm;
using corvane::SerialError;
using corvane::SpeedConstant;

void Say(const char* name, const std::string& value) {
  std::printf("%s=%s\n", name, value.c_str());
}

// "ok", or the error of the request that failed.
std::string Outcome(int result) {
  return result == 0 ? "ok" : std::string("error: ") + std::strerror(errno);
}

std::string BitRate(speed_t speed) {
  for (std::uint32_t rate : {1200u, 2400u, 4800u, 9600u, 19200u, 38400u, 57600u, 115200u}) {
    if (SpeedConstant(rate) == speed) return std::to_string(rate);
  }
  return "other";
}

std::string Framing(const termios& t) {
  std::string framing;
  switch (t.c_cflag & CSIZE) {
    case CS5:
      framing = "5";
      break;
    case CS6:
      framing = "6";
      break;
    case CS7:
      framing = "7";
      break;
    default:
      framing = "8";
      break;
  }
  if (!(t.c_cflag & PARENB)) {
    framing += 'N';
  } else if (t.c_cflag & CMSPAR) {
    framing += (t.c_cflag & PARODD) ? 'M' : 'S';
  } else {
    framing += (t.c_cflag & PARODD) ? 'O' : 'E';
  }
  framing += (t.c_cflag & CSTOPB) ? '2' : '1';
  return framing;
}

std::string OnOff(bool on) {
  return on ? "on" : "off";
}

void ReportLineSettings(int fd) {
  termios t{};
  if (::tcgetattr(fd, &t) != 0) {
    Say("tcgetattr", Outcome(-1));
    return;
  }
  Say("ispeed", BitRate(cfgetispeed(&t)));
  Say("ospeed", BitRate(cfgetospeed(&t)));
  Say("framing", Framing(t));
  Say("rtscts", OnOff(t.c_cflag & CRTSCTS));
  Say("xonxoff", OnOff(t.c_iflag & (IXON | IXOFF)));
  Say("translation", OnOff((t.c_iflag & (ICRNL | INLCR | IGNCR | ISTRIP)) || (t.c_oflag & OPOST)));
  Say("canonical", OnOff(t.c_lflag & (ICANON | ECHO | ISIG | IEXTEN)));
  Say("clocal", OnOff(t.c_cflag & CLOCAL));
  Say("cread", OnOff(t.c_cflag & CREAD));
}

// The driver's own report of the hardware behind the device.
void ReportUart(int fd) {
  serial_struct serial{};
  if (::ioctl(fd, TIOCGSERIAL, &serial) != 0) {
    Say("uart", Outcome(-1));
    return;
  }
  Say("uart", serial.type == PORT_16550A ? "16550A" : "type " + std::to_string(serial.type));
}

void ReportModemLines(int fd, const char* when) {
  int lines = 0;
  const std::string prefix(when);
  if (::ioctl(fd, TIOCMGET, &lines) != 0) {
    Say((prefix + "dtr").c_str(), Outcome(-1));
    return;
  }
  Say((prefix + "dtr").c_str(), (lines & TIOCM_DTR) ? "high" : "low");
  Say((prefix + "rts").c_str(), (lines & TIOCM_RTS) ? "high" : "low");
}

// The requests the channel makes at open, made again and read back: DTR and
// RTS raised and dropped, a break cleared.
void ExerciseModemLines(int fd) {
  const int both = TIOCM_DTR | TIOCM_RTS;
  Say("tiocmbis", Outcome(::ioctl(fd, TIOCMBIS, &both)));
  ReportModemLines(fd, "raised-");
  Say("tiocmbic", Outcome(::ioctl(fd, TIOCMBIC, &both)));
  ReportModemLines(fd, "dropped-");
  Say("tioccbrk", Outcome(::ioctl(fd, TIOCCBRK)));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "Usage: uart_line_check DEVICE SPEED\n");
    return 2;
  }
  const std::string device = argv[1];
  const auto speed = static_cast<std::uint32_t>(std::strtoul(argv[2], nullptr, 10));

  CSerialComm channel;
  SerialError error;
  if (!channel.Open(device, speed, 8, 0, 0, &error)) {
    Say("open", std::string("error: ") + error.what());
    return 1;
  }
  Say("open", "ok");

  // The channel's own descriptor: a second open would do on a UART as root,
  // but not for a user whom the channel's exclusive flag keeps out.
  const int fd = corvane::test::DescriptorOf(device);
  if (fd < 0) {
    Say("descriptor", "not found in /proc/self/fd");
    return 1;
  }
  ReportLineSettings(fd);
  ReportUart(fd);
  ReportModemLines(fd, "");
  ExerciseModemLines(fd);
  channel.Close();
  return 0;
}
