// The per-user port map: section [Ports] of the settings file, keys COM1 to
// COM8, each naming the device that the tool's COMn stands for on this
// machine (say COM1=/dev/ttyUSB0). Only the user's explicit request changes
// it; the profile never touches it, and it never touches the profile.
#pragma once

#include <QString>
#include <map>
#include <optional>
#include <string>

#include "portmaplookup.h"
#include "portmapstore.h"
#include "settingsfile.h"

namespace corvane {

class PortMap : public PortMapStore {
 public:
  // `path` is the settings file, normally ProfileStore::DefaultPath().
  explicit PortMap(QString path);

  const QString& Path() const { return m_path; }
  std::string Location() const override { return m_path.toStdString(); }

  // Why the settings file is there but cannot be read (a directory, a
  // FIFO, no permission): "cannot read the port map in FILE: REASON".
  // Empty when it can be read or does not exist.
  std::string ReadFailure() const override;
  // The same as a problem the window can phrase in its own language.
  std::optional<SettingsFileProblem> ReadProblem() const;

  // The device mapped to COMn. Every call reads the file afresh, so an edit
  // made while the program runs counts at the next connect. nullopt when n
  // is outside 1..8, the entry is missing or empty, or the file cannot be
  // read.
  std::optional<std::string> Lookup(int comNumber) const override;

  // Maps COMn to `devicePath` (an empty path reads as unmapped). Returns
  // false, leaving the file unchanged, when n is outside 1..8 or the file
  // cannot be updated (one that cannot be read included), with `why` as
  // SettingsWriteFailure::Describe says it.
  bool Set(int comNumber, const std::string& devicePath, std::string* why = nullptr) const override;

  // Removes the entry of COMn. Returns false, leaving the file unchanged,
  // when n is outside 1..8 or the file cannot be updated, with `why` as for
  // Set; removing a missing entry succeeds without writing.
  bool Clear(int comNumber, std::string* why = nullptr) const override;

  // The mapped entries by COM number, empty ones left out; none when the
  // file cannot be read.
  std::map<int, std::string> Entries() const override;

 private:
  QString m_path;
};

// A lookup for CSerialComm::SetPortMap that consults `map` on every call.
PortMapLookup MakePortMapLookup(const PortMap& map);

}  // namespace corvane
