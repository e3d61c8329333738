// The per-user settings file that holds the profile and the port map, and
// its one way of being changed: a section rewritten through a complete new
// copy that replaces the old one in a single rename. The file is never
// opened in a way that could wait (a FIFO in its place would hold the
// program until some writer came), and a file that is there but cannot be
// read is a problem to tell, never an empty file.
#pragma once

#include <QByteArrayView>
#include <QString>
#include <optional>
#include <span>
#include <string>

class QVariant;

namespace corvane {

// Why a settings file that is there cannot be read.
struct SettingsFileProblem {
  QString path;
  // What stands at the path when it is no regular file: "directory",
  // "FIFO", "character device", "block device", "socket" or "special
  // file"; empty when the system refused it (osError).
  QString fileType;
  int osError = 0;

  // The reason in English: "it is a directory, not a regular file",
  // "Permission denied".
  std::string Reason() const;
};

// Why the settings file at `path` cannot be read; nullopt when it is a
// regular file (or a link to one) that can be opened for reading, and when
// nothing is there, which reads as an empty file. Looks without waiting:
// only a regular file is opened, and that without blocking.
std::optional<SettingsFileProblem> SettingsReadProblem(const QString& path);

// Why a section of the settings file could not be rewritten.
struct SettingsWriteFailure {
  enum class Step {
    Folder,  // its folder could not be made
    Lock,    // another program kept the file locked for too long
    Read,    // the file there cannot be read (readProblem)
    Write,   // the new copy could not be written or put in place
  };
  Step step = Step::Write;
  QString path;    // the file, or for Folder the folder
  QString reason;  // the system's reason for Folder and Write
  std::optional<SettingsFileProblem> readProblem;

  // In English: "cannot write /home/u/.config/CORVANE/CORVANE.conf: No space
  // left on device".
  std::string Describe() const;
};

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
// update is lost. Returns false, with `failure` (when given) saying why,
// when the lock cannot be had within a few seconds, the old file cannot be
// read (it is then not touched) or the new one cannot be written.
bool RewriteIniSection(const QString& path, QByteArrayView section,
                       std::span<const QByteArrayView> keys, QByteArrayView lines,
                       SettingsWriteFailure* failure = nullptr);

}  // namespace corvane
