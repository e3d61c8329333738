// A made-up machine for the device tests: a device folder whose nodes are
// links to real pseudo-terminals, a sysfs with UART types, a by-id folder
// and a /proc to fill, all in a temporary folder.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "deviceroots.h"
#include "pseudoterminal.h"
#include "tempdir.h"

namespace corvane::test {

class MadeUpMachineTest : public testing::Test {
 protected:
  void SetUp() override {
    for (const PseudoTerminal* pty : {&m_uart0, &m_uart1, &m_uart10, &m_usb0, &m_acm0, &m_noUart})
      ASSERT_TRUE(pty->Ok());
    m_roots = {m_dir / "dev", m_dir / "sys", m_dir / "dev/serial/by-id", m_dir / "proc"};
    m_dir.Link("dev/ttyS0", m_uart0.SlavePath());
    m_dir.Write("sys/ttyS0/type", "4\n");
    m_dir.Link("dev/ttyS1", m_noUart.SlavePath());
    m_dir.Write("sys/ttyS1/type", "0\n");
    // no type attribute: the device link alone tells there is hardware
    m_dir.Link("dev/ttyS10", m_uart10.SlavePath());
    std::filesystem::create_directories(m_dir / "sys/ttyS10/device");
    m_dir.Link("dev/ttyS2", m_uart1.SlavePath());
    m_dir.Write("sys/ttyS2/type", "13\n");
    m_dir.Link("dev/ttyUSB0", m_usb0.SlavePath());
    m_dir.Link("dev/ttyACM0", m_acm0.SlavePath());
    m_dir.Link("dev/ttyUSB1", m_dir / "dev/unplugged");  // vanished
    m_dir.Write("dev/tty0", "");                         // not a serial name
    m_dir.Write("dev/ttySX", "");
    m_dir.Link("dev/serial/by-id/usb-FTDI_FT232R_A1B2-if00-port0", "../../ttyUSB0");
    m_dir.Link("dev/serial/by-id/usb-Gone_Adapter-if00", "../../ttyUSB9");
  }

  std::string Dev(const std::string& name) const { return m_dir / ("dev/" + name); }
  // The device a pseudo-terminal's slave is, by its real name.
  static std::string RealPath(const PseudoTerminal& pty) {
    return std::filesystem::canonical(pty.SlavePath()).string();
  }

  TempDir m_dir;
  PseudoTerminal m_uart0, m_uart1, m_uart10, m_usb0, m_acm0, m_noUart;
  DeviceRoots m_roots;
};

}  // namespace corvane::test
