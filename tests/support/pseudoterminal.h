// Pseudo-terminals for tests that need a real terminal device where a
// converter's serial port would be. PseudoTerminal holds only the master:
// its slave is a terminal nobody has opened yet, for code that looks at
// devices or opens them itself. PtyPair also keeps a descriptor of the
// test's own on the slave, plays the converter on the master side and
// looks at what the channel sent.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace corvane::test {

class PseudoTerminal {
 public:
  PseudoTerminal() {
    m_master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    char name[128] = {};
    if (m_master < 0 || ::grantpt(m_master) != 0 || ::unlockpt(m_master) != 0 ||
        ::ptsname_r(m_master, name, sizeof name) != 0)
      return;
    m_slave = name;
  }
  ~PseudoTerminal() { CloseMaster(); }
  PseudoTerminal(const PseudoTerminal&) = delete;
  PseudoTerminal& operator=(const PseudoTerminal&) = delete;

  bool Ok() const { return !m_slave.empty(); }
  const std::string& SlavePath() const { return m_slave; }
  int Master() const { return m_master; }

  // The converter goes away: whoever has the slave open sees a hang-up.
  void CloseMaster() {
    if (m_master >= 0) ::close(m_master);
    m_master = -1;
  }

 private:
  int m_master = -1;
  std::string m_slave;
};

class PtyPair {
 public:
  PtyPair() {
    if (!m_pty.Ok()) throw std::runtime_error("no pseudo-terminal");
    m_slave = ::open(m_pty.SlavePath().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (m_slave < 0) throw std::runtime_error("cannot open " + m_pty.SlavePath());
  }
  ~PtyPair() {
    CloseMaster();
    if (m_slave >= 0) ::close(m_slave);
  }
  PtyPair(const PtyPair&) = delete;
  PtyPair& operator=(const PtyPair&) = delete;

  const std::string& SlavePath() const { return m_pty.SlavePath(); }
  int Master() const { return m_pty.Master(); }
  // The test's own descriptor on the terminal the channel opens.
  int Slave() const { return m_slave; }

  // The converter goes away: the channel's side sees a hang-up.
  void CloseMaster() { m_pty.CloseMaster(); }

  // The converter sends bytes; returns once they can be read on the
  // terminal, so a read that follows finds them waiting.
  void Send(const std::vector<std::uint8_t>& bytes) const {
    if (::write(Master(), bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) {
      throw std::runtime_error("short write on the master");
    }
    pollfd input{m_slave, POLLIN, 0};
    ::poll(&input, 1, 2000);
  }

  // Fills the terminal's output towards a converter that does not read, so
  // that the next write has to wait.
  void FillTowardsMaster() const {
    // The kernel moves bytes on to the master's reading side in the
    // background and makes room as it does: full means no room for a while.
    const std::vector<std::uint8_t> block(4096, 0x55);
    for (;;) {
      while (::write(m_slave, block.data(), block.size()) > 0) {
      }
      pollfd output{m_slave, POLLOUT, 0};
      if (::poll(&output, 1, 200) <= 0) return;
    }
  }

  // What the channel sent, collected until `count` bytes are there or
  // nothing more comes for a while.
  std::vector<std::uint8_t> Receive(std::size_t count) const {
    std::vector<std::uint8_t> bytes;
    while (bytes.size() < count) {
      pollfd output{Master(), POLLIN, 0};
      if (::poll(&output, 1, 2000) <= 0) break;
      std::uint8_t chunk[256];
      const ssize_t got = ::read(Master(), chunk, sizeof chunk);
      if (got <= 0) break;
      bytes.insert(bytes.end(), chunk, chunk + got);
    }
    return bytes;
  }

 private:
  PseudoTerminal m_pty;
  int m_slave = -1;
};

}  // namespace corvane::test
