// The per-user settings file that holds the profile and the port map, and
// its one way of being changed: a section rewritten through a complete new
// copy that replaces the old one in a single rename.
#pragma once

#include <QByteArrayView>
#include <QString>
#include <span>

namespace corvane {

// True when `path` is a regular file, or a link to one. Only such a file
// is read or rewritten: a FIFO in its place would block the reader until
// some writer came, a device might never end, and either reads as missing.
bool IsSettingsFile(const QString& path);

// $XDG_CONFIG_HOME/CORVANE/CORVANE.conf, ~/.config/CORVANE/CORVANE.conf when
// the variable is unset. Both language builds use this one file.
QString DefaultSettingsPath();

// The text of a value that QSettings read from the file: nullopt for a
// missing key (or "@Invalid()"); a value that a hand edit left as an
// unquoted list ("00,00") has its parts joined by ", ".
std::optional<std::string> TextSetting(const QVariant& value);

// Rewrites one section of the INI file at `path` as SpliceIniSection does
// (see inifile.h), creating the file and its directory when missing. The
// new contents go to a temporary file in the same directory that then
// replaces the old file, so a failure at any point leaves the previous file
// exactly as it was. Nothing is written when the contents would not change.
// Programs rewriting the same file take turns: the read, change and write
// happen under a lock file beside it (`path` + ".lock"), so that no one's
// update is lost. Returns false when the lock cannot be had within a few
// seconds, the old file cannot be read (it is then not touched) or the new
// one cannot be written.
bool RewriteIniSection(const QString& path, QByteArrayView section,
                       std::span<const QByteArrayView> keys, QByteArrayView lines);

}  // namespace corvane
