// The main group of a desktop entry file, read the way a menu reads it.
#pragma once

#include <QString>
#include <map>
#include <optional>

namespace corvane::test {

// Key to value for the [Desktop Entry] group; localized keys stay as
// written ("Name[zh_CN]"). Comments, blank lines and other groups are
// skipped.
using DesktopEntry = std::map<QString, QString>;

// Reads the UTF-8 file at `path`. Returns nullopt, with `error` set, when it
// cannot be read, has no [Desktop Entry] group or a line there is not
// "Key=Value".
std::optional<DesktopEntry> ReadDesktopEntry(const QString& path, QString& error);

}  // namespace corvane::test
