// The program's place in the current user's registry, and one section of
// it as an open key, read and written the way the platform's profile
// functions do: integers as REG_DWORD values, texts as REG_SZ values.
//
//   HKEY_CURRENT_USER\Software\<company key>\CORVANE\<section>
//
// The company key is the text that every ANSI program generated with the
// platform's application wizard names its key after; the program holds it
// as its 30 bytes of code page 936 and reads them in the system's ANSI
// code page, as such a program does. So the key is the one its profile
// already has on this system, whatever the code page: Chinese on a code
// page 936 system, those bytes read in the local code page elsewhere.
#pragma once

#include <QString>
#include <cstdint>
#include <optional>

namespace corvane {

// "Software\<company key>\CORVANE", below HKEY_CURRENT_USER.
QString ApplicationRegistryKey();

class RegistrySection {
 public:
  // Opens HKEY_CURRENT_USER\`applicationKey`\`section` for reading and
  // writing, creating it (and the keys above it) when it is missing. A key
  // that cannot be opened reads as empty and takes no writes.
  RegistrySection(const QString& applicationKey, const QString& section);
  ~RegistrySection();
  RegistrySection(const RegistrySection&) = delete;
  RegistrySection& operator=(const RegistrySection&) = delete;

  bool IsOpen() const { return m_key != nullptr; }

  // The value of `name` when it is a REG_DWORD, else nullopt (missing, or
  // of another kind).
  std::optional<std::int32_t> ReadInt(const QString& name) const;
  // The value of `name` when it is a REG_SZ, else nullopt.
  std::optional<QString> ReadText(const QString& name) const;

  // Each returns whether the system took the value.
  bool WriteInt(const QString& name, std::int32_t value);
  bool WriteText(const QString& name, const QString& value);

 private:
  void* m_key = nullptr;  // the open HKEY
};

}  // namespace corvane
