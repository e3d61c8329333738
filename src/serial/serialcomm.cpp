// What the serial port does the same way on every platform; the rest is in
// unix/serialcomm_unix.cpp and win32/serialcomm_win32.cpp.
#include "serialcomm.h"

namespace corvane {

bool CSerialComm::Open(const std::string& name, std::uint32_t baudRate, std::uint8_t byteSize,
                       std::uint8_t parity, std::uint8_t stopBits, SerialError* error) {
  m_line = LineSettings{baudRate, byteSize, parity, stopBits};
  return Open(name, error);
}

void CSerialComm::CloseQuietly() noexcept {
  try {
    Close();
  } catch (const SerialError&) {
    // The port is released either way; there is nobody to tell.
  }
}

}  // namespace corvane
