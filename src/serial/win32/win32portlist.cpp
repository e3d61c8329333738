/*
 * Lists the numbers of present COM ports by enumerating the values under SERIALCOMM and parsing
 * each string value as COMn; values of other types, or with other names, are skipped.
 */
#include "win32portlist.h"

#include <windows.h>

#include <cwchar>
#include <string>

namespace corvane {
namespace {

// "COM12" (any case) as 12; 0 for anything else.
int ComNumberOf(const std::wstring& name) {
  if (name.size() < 4 || _wcsnicmp(name.c_str(), L"COM", 3) != 0) return 0;
  int number = 0;
  for (std::size_t i = 3; i < name.size(); ++i) {
    // Checking for more than 999 before each multiplication keeps the int from overflowing, so up
    // to four digits are accepted; any non-digit gives 0.
    if (name[i] < L'0' || name[i] > L'9' || number > 999) return 0;
    number = number * 10 + (name[i] - L'0');
  }
  return number;
}

}  // namespace

std::set<int> PresentComPorts() {
  std::set<int> ports;
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"HARDWARE\\DEVICEMAP\\SERIALCOMM", 0, KEY_QUERY_VALUE,
                    &key) != ERROR_SUCCESS)
    return ports;
  // Value names are the drivers' device names; the data is the port name.
  for (DWORD index = 0;; ++index) {
    wchar_t name[256];
    DWORD nameLength = 256;
    wchar_t data[64] = {};
    // One wchar_t is held back so that the terminator written after the returned bytes always
    // fits, because registry strings need not end in one.
    DWORD dataBytes = sizeof(data) - sizeof(wchar_t);
    DWORD type = 0;
    const LONG result = RegEnumValueW(key, index, name, &nameLength, nullptr, &type,
                                      reinterpret_cast<BYTE*>(data), &dataBytes);
    if (result == ERROR_NO_MORE_ITEMS) break;
    if (result != ERROR_SUCCESS || type != REG_SZ) continue;
    data[dataBytes / sizeof(wchar_t)] = L'\0';
    if (const int number = ComNumberOf(data)) ports.insert(number);
  }
  RegCloseKey(key);
  return ports;
}

}  // namespace corvane
