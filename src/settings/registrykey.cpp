/*
 * Builds the program's registry path under HKEY_CURRENT_USER and wraps one section of it as an
 * open key for typed reads and writes. ApplicationRegistryKey converts the stored company-key
 * bytes through the system's ANSI code page and joins them with the application name. A
 * RegistrySection opens or creates its key in the constructor, keeps the handle in m_key and
 * closes it in the destructor. Every read and write checks m_key first, so a key that failed to
 * open reads as nullopt and refuses writes with false.
 */
#include "registrykey.h"

#include <windows.h>

#include <array>
#include <vector>

namespace corvane {
namespace {

// "应用程序向导生成的本地应用程序" in code page 936.
constexpr std::array<char, 30> kCompanyKeyBytes{
    '\xD3', '\xA6', '\xD3', '\xC3', '\xB3', '\xCC', '\xD0', '\xF2', '\xCF', '\xF2',
    '\xB5', '\xBC', '\xC9', '\xFA', '\xB3', '\xC9', '\xB5', '\xC4', '\xB1', '\xBE',
    '\xB5', '\xD8', '\xD3', '\xA6', '\xD3', '\xC3', '\xB3', '\xCC', '\xD0', '\xF2'};

// The application's name in the key: the original program's file name,
// which both builds share, so that they share the profile.
constexpr wchar_t kApplicationName[] = L"CORVANE";

// The cast relies on wchar_t being 16 bits, as on Windows. The pointer lives only as long as the
// QString it came from.
const wchar_t* Wide(const QString& text) {
  return reinterpret_cast<const wchar_t*>(text.utf16());
}

QString FromAnsiCodePage(const char* bytes, int count) {
  // The first call, with no buffer, returns the number of wide characters needed; the second fills
  // them. Since `count` is explicit and the bytes hold no NUL, no terminator is counted.
  const int length = MultiByteToWideChar(CP_ACP, 0, bytes, count, nullptr, 0);
  std::vector<wchar_t> wide(static_cast<std::size_t>(length));
  MultiByteToWideChar(CP_ACP, 0, bytes, count, wide.data(), length);
  return QString::fromWCharArray(wide.data(), length);
}

}  // namespace

QString ApplicationRegistryKey() {
  return QStringLiteral("Software\\") +
         FromAnsiCodePage(kCompanyKeyBytes.data(), static_cast<int>(kCompanyKeyBytes.size())) +
         QLatin1Char('\\') + QString::fromWCharArray(kApplicationName);
}

RegistrySection::RegistrySection(const QString& applicationKey, const QString& section) {
  const QString path = applicationKey + QLatin1Char('\\') + section;
  HKEY key = nullptr;
  // On failure m_key stays null. The access asked for (query and set) is all the four methods
  // need.
  if (RegCreateKeyExW(HKEY_CURRENT_USER, Wide(path), 0, nullptr, REG_OPTION_NON_VOLATILE,
                      KEY_QUERY_VALUE | KEY_SET_VALUE, nullptr, &key, nullptr) == ERROR_SUCCESS)
    m_key = key;
}

RegistrySection::~RegistrySection() {
  if (m_key) RegCloseKey(static_cast<HKEY>(m_key));
}

std::optional<std::int32_t> RegistrySection::ReadInt(const QString& name) const {
  if (!m_key) return std::nullopt;
  DWORD type = 0;
  DWORD value = 0;
  DWORD size = sizeof(value);
  // A REG_DWORD must fill exactly the 4-byte buffer; a longer value fails the call. The cast keeps
  // the bit pattern, so 0xFFFFFFFF reads as -1, mirroring WriteInt.
  if (RegQueryValueExW(static_cast<HKEY>(m_key), Wide(name), nullptr, &type,
                       reinterpret_cast<BYTE*>(&value), &size) != ERROR_SUCCESS ||
      type != REG_DWORD || size != sizeof(value))
    return std::nullopt;
  return static_cast<std::int32_t>(value);
}

std::optional<QString> RegistrySection::ReadText(const QString& name) const {
  if (!m_key) return std::nullopt;
  DWORD type = 0;
  DWORD size = 0;
  // This first query passes no buffer, so it returns only the type and the byte size.
  if (RegQueryValueExW(static_cast<HKEY>(m_key), Wide(name), nullptr, &type, nullptr, &size) !=
          ERROR_SUCCESS ||
      type != REG_SZ)
    return std::nullopt;
  // Room for a terminating NUL that the stored value may lack.
  std::vector<wchar_t> text(size / sizeof(wchar_t) + 1, L'\0');
  // One wchar_t fewer than the vector holds, so the last element always stays NUL. Example: a
  // stored "ab\0" has size 6, the vector gets 4 elements, and `bytes` is 6.
  DWORD bytes = static_cast<DWORD>((text.size() - 1) * sizeof(wchar_t));
  // If the value grew between the two queries, this call fails and the read gives nullopt.
  if (RegQueryValueExW(static_cast<HKEY>(m_key), Wide(name), nullptr, &type,
                       reinterpret_cast<BYTE*>(text.data()), &bytes) != ERROR_SUCCESS ||
      type != REG_SZ)
    return std::nullopt;
  // Trailing NULs are trimmed: for "ab\0", 6 bytes give a length of 3, then 2.
  std::size_t length = bytes / sizeof(wchar_t);
  while (length > 0 && text[length - 1] == L'\0') --length;
  return QString::fromWCharArray(text.data(), static_cast<qsizetype>(length));
}

bool RegistrySection::WriteInt(const QString& name, std::int32_t value) {
  if (!m_key) return false;
  // A negative value is stored as its two's-complement bits, so -1 becomes 0xFFFFFFFF.
  const DWORD data = static_cast<DWORD>(value);
  return RegSetValueExW(static_cast<HKEY>(m_key), Wide(name), 0, REG_DWORD,
                        reinterpret_cast<const BYTE*>(&data), sizeof(data)) == ERROR_SUCCESS;
}

bool RegistrySection::WriteText(const QString& name, const QString& value) {
  if (!m_key) return false;
  // With its terminating NUL, as the system's string values hold it.
  const DWORD bytes = static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t));
  // QString::utf16() ends in a NUL, so the extra wchar_t counted in `bytes` is readable. "ab"
  // writes 6 bytes.
  return RegSetValueExW(static_cast<HKEY>(m_key), Wide(name), 0, REG_SZ,
                        reinterpret_cast<const BYTE*>(Wide(value)), bytes) == ERROR_SUCCESS;
}

}  // namespace corvane
