// The per-user port map as the programs use it: which device each of COM1
// to COM8 stands for on this machine. The settings library keeps it in the
// user's settings file; the command-line tool and the window only need this
// view of it, so that a build without the settings library (no Qt) can do
// without one.
#pragma once

#include <map>
#include <optional>
#include <string>

namespace corvane {

class PortMapStore {
 public:
  static constexpr int kFirstCom = 1;
  static constexpr int kLastCom = 8;

  virtual ~PortMapStore() = default;

  // Where the map is kept, for messages (the settings file's path).
  virtual std::string Location() const = 0;

  // Why the map is there but cannot be read ("cannot read the port map in
  // FILE: Permission denied"); empty when it can be read or is not there at
  // all (no COM name mapped yet). A map that cannot be read is never taken
  // for an empty one: COMn would then stand for another device.
  virtual std::string ReadFailure() const = 0;

  // The device mapped to COMn; nullopt when n is outside 1..8, the entry is
  // missing or empty, or the map cannot be read (ReadFailure says so).
  virtual std::optional<std::string> Lookup(int comNumber) const = 0;

  // Maps COMn to `devicePath`. False, the map unchanged, when n is outside
  // 1..8 or the map cannot be updated; `why` (when given) then says why.
  virtual bool Set(int comNumber, const std::string& devicePath,
                   std::string* why = nullptr) const = 0;

  // Removes the entry of COMn. False, the map unchanged, when n is outside
  // 1..8 or the map cannot be updated, with `why` as for Set; removing a
  // missing entry succeeds.
  virtual bool Clear(int comNumber, std::string* why = nullptr) const = 0;

  // The mapped entries by COM number, empty ones left out; none when the
  // map cannot be read.
  virtual std::map<int, std::string> Entries() const = 0;
};

}  // namespace corvane
