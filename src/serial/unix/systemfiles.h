// Reading what the kernel and udev publish as files (/dev, /sys, /proc,
// /run/udev) without exceptions: these come and go while they are read,
// as devices are plugged and processes end, and a file or folder that has
// gone simply has nothing to say.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace corvane {

// The first line of the file at `path`, without its line end; nullopt when
// the file cannot be read or is empty.
std::optional<std::string> ReadFirstLine(const std::filesystem::path& path);

// The paths in `folder`, in no set order. A folder that does not exist
// gives none; one that fails part-way (a process leaving /proc while it is
// read) ends the list there.
std::vector<std::filesystem::path> FolderEntries(const std::filesystem::path& folder);

}  // namespace corvane
