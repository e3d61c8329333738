// The per-user profile: the last configuration read from or written to a
// converter, kept between runs so the pages come up filled in. Section
// [CORVANE] of the settings file holds 27 keys named after the record's
// fields, in a fixed order; integers are 32-bit numbers, texts are stored
// as the fields hold them. The first 22 are those every profile has held;
// the custom-mask flag and the four filter-half texts follow, so that a
// Write after a restart sends the mask that was read.
//
// On Windows the profile is the registry's instead (registryprofile.cpp):
// `path` names the program's key below HKEY_CURRENT_USER and the section
// is its subkey CORVANE, with integers as REG_DWORD and texts as REG_SZ
// values; loading and saving follow the same rules.
#pragma once

#include <QString>

#include "converterconfig.h"

namespace corvane {

class ProfileStore {
 public:
  // `path` is the settings file; DefaultPath() for the user's own.
  explicit ProfileStore(QString path);

  // The per-user settings file shared by both language builds.
  static QString DefaultPath();

  const QString& Path() const { return m_path; }

  // Replaces every field of `config` with the profile's values, each
  // missing value with its default (the factory value; DeviceType and
  // ConfigPort 0). Values are taken as they are, with no range or form
  // check. An integer key that does not hold a decimal number within the
  // 32-bit range (text such as "abc", "0x10", 2147483648, a list) counts as
  // missing. A text key keeps its text exactly, an empty one included; a
  // text that a hand edit left as an unquoted list ("00,00") comes back
  // with its parts joined by ", ".
  // A profile kept before the flag and the halves were (or none at all)
  // lacks them: a missing CanCustomMask is 1 unless the loaded CanAcptMask
  // reads as 00 00 00 00, and a missing half is its half of the loaded
  // CanAcptCode or CanAcptMask ("12 34 56 78": left "12 34", right "56 78").
  // A missing or unreadable file gives all defaults; nothing is created.
  void LoadProfile(ConverterConfig& config) const;

  // Writes every field in its fixed order into [CORVANE],
  // replacing the previous values there and keeping every other key and
  // section of the file. Returns false when the file could not be updated,
  // in which case the previous file is unchanged.
  bool SaveProfile(const ConverterConfig& config) const;

 private:
  QString m_path;
};

}  // namespace corvane
