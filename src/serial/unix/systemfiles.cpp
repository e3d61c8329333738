/*
 * Two helpers that read kernel-published files and folders without throwing, giving empty results
 * instead.
 */
#include "systemfiles.h"

#include <fstream>
#include <system_error>

namespace corvane {

namespace fs = std::filesystem;

std::optional<std::string> ReadFirstLine(const fs::path& path) {
  std::ifstream file(path);
  std::string line;
  if (!file || !std::getline(file, line)) return std::nullopt;
  return line;
}

std::vector<fs::path> FolderEntries(const fs::path& folder) {
  std::vector<fs::path> entries;
  std::error_code ec;
  // The error_code forms of the constructor and increment keep a vanishing folder from throwing;
  // any error ends the loop.
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
    entries.push_back(it->path());
  return entries;
}

}  // namespace corvane
