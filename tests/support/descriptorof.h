// The descriptor of this process that leads to a device: how a test gets at
// the one a channel holds, which the channel never hands out.
#pragma once

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <initializer_list>
#include <string>

namespace corvane::test {

// The first descriptor in /proc/self/fd whose link is `path`, other than
// those in `except`; -1 when there is none.
inline int DescriptorOf(const std::string& path, std::initializer_list<int> except = {}) {
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd", error)) {
    std::error_code ignored;
    const int fd = std::atoi(entry.path().filename().c_str());
    if (std::filesystem::read_symlink(entry.path(), ignored) == path &&
        std::find(except.begin(), except.end(), fd) == except.end())
      return fd;
  }
  return -1;
}

}  // namespace corvane::test
