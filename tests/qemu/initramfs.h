// An initial RAM file system for a Linux guest: a cpio archive in the
// kernel's "newc" format, written as entries are added. Programs come with
// the shared libraries the dynamic loader maps for them, so a guest without
// any other root file system can run them.
#pragma once

#include <sys/types.h>

#include <fstream>
#include <set>
#include <string>
#include <string_view>

namespace corvane::test {

class Initramfs {
 public:
  // Starts the archive at `file` (replaced if it exists).
  explicit Initramfs(const std::string& file);

  // Adds a regular file with `contents` at the absolute guest `path`, and the
  // folders on the way that are not in the archive yet.
  void AddFile(const std::string& path, std::string_view contents, mode_t mode = 0644);

  // Adds the host program `hostPath` (links followed) at `path`, executable,
  // and every shared library `ldd` lists for it at the path it has on this
  // machine, so the guest's loader finds them where it would here. A
  // statically linked program comes alone. False, with Error() telling why,
  // when the program or a library cannot be read or is not found.
  bool AddProgram(const std::string& hostPath, const std::string& path);

  // Ends the archive. False, with Error() telling why, when anything could
  // not be added or written.
  bool Finish();

  const std::string& Error() const { return m_error; }

 private:
  void AddFolders(const std::string& path);
  void AddEntry(const std::string& path, mode_t mode, std::string_view contents);
  bool AddHostFile(const std::string& hostPath, const std::string& path, mode_t mode);
  bool Fail(const std::string& why);

  std::ofstream m_out;
  std::set<std::string> m_paths;
  ino_t m_nextInode = 1;
  std::string m_error;
};

}  // namespace corvane::test
