// The folder of the configuration file that the window last opened or
// saved, so that the next file dialog starts there. It lives in a section
// of its own, [Files], of the per-user settings file; the profile in
// [CORVANE] and the port map in [Ports] are left as they are. On Windows
// it is the value LastFolder of the subkey Files of the program's registry
// key (registrylastfolder.cpp).
#pragma once

#include <QString>

namespace corvane {

class LastFolderStore {
 public:
  // `path` is the settings file, normally ProfileStore::DefaultPath().
  explicit LastFolderStore(QString path);

  // The folder stored, empty when there is none or the file cannot be read.
  // Read afresh on every call: the other build may have stored one since.
  QString Load() const;

  // Stores `folder` (an absolute path). Returns false, leaving the file
  // unchanged, when it could not be updated.
  bool Save(const QString& folder) const;

 private:
  QString m_path;
};

}  // namespace corvane
