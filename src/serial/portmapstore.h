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

  // The device mapped to COMn; nullopt when n is outside 1..8, the entry is
  // missing or empty, or the map cannot be read.
  virtual std::optional<std::string> Lookup(int comNumber) const = 0;

  // Maps COMn to `devicePath`. False, the map unchanged, when n is outside
  // 1..8 or the map cannot be updated.
  virtual bool Set(int comNumber, const std::string& devicePath) const = 0;

  // Removes the entry of COMn. False, the map unchanged, when n is outside
  // 1..8 or the map cannot be updated; removing a missing entry succeeds.
  virtual bool Clear(int comNumber) const = 0;

  // The mapped entries by COM number, empty ones left out.
  virtual std::map<int, std::string> Entries() const = 0;
};

}  // namespace corvane
