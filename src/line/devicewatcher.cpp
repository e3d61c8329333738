/*
 * Lists a folder's matching entries as sorted FOLDER/NAME paths, giving the devices present when a
 * watch starts.
 */
#include "devicewatcher.h"

#include <algorithm>
#include <filesystem>

namespace corvane {

std::vector<std::string> FolderDevices(const std::string& folder, const DeviceNameFilter& filter) {
  std::vector<std::string> devices;
  std::error_code ec;
  // A missing or unreadable folder ends the loop without throwing, returning whatever was read,
  // possibly nothing.
  for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end;
       it.increment(ec)) {
    if (filter(it->path().filename().string())) devices.push_back(it->path().string());
  }
  std::sort(devices.begin(), devices.end());
  return devices;
}

}  // namespace corvane
