/*
 * Wraps a CSerialComm that was just opened in an OpenedPort. Its close turns a thrown SerialError
 * into a line naming the device path captured at wrap time.
 */
#include "portchannel.h"

#include "serialcomm.h"

namespace corvane {

OpenedPort PortOpened(std::unique_ptr<CSerialComm> channel) {
  CSerialComm& serial = *channel;
  return {std::move(channel), {}, [&serial, device = serial.DevicePath()]() -> std::string {
            try {
              serial.Close();
            } catch (const SerialError& error) {
              return "closing " + device + " failed: " + error.code().message();
            }
            return {};
          }};
}

}  // namespace corvane
