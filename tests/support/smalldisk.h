// A small file system of its own (a tmpfs) mounted on a fresh folder for
// the life of the object, so that a test can fill it and see writes fail
// as on a full disk. Mounting needs the right to (root); Active() says
// whether the disk is there, and a test skips without it.
#pragma once

#include <fcntl.h>
#include <stdlib.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

namespace corvane::test {

class SmallDisk {
 public:
  // A disk of `bytes`, rounded up to whole pages by the kernel.
  explicit SmallDisk(std::size_t bytes) {
    std::string pattern = (std::filesystem::temp_directory_path() / "corvane-disk-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) return;
    m_path = pattern;
    const std::string options = "size=" + std::to_string(bytes) + ",mode=0755";
    m_mounted =
        ::mount("tmpfs", m_path.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) == 0;
  }
  ~SmallDisk() {
    if (m_mounted) ::umount2(m_path.c_str(), MNT_DETACH);
    if (!m_path.empty()) ::rmdir(m_path.c_str());
  }
  SmallDisk(const SmallDisk&) = delete;
  SmallDisk& operator=(const SmallDisk&) = delete;

  bool Active() const { return m_mounted; }
  const std::string& Path() const { return m_path; }
  std::string operator/(const std::string& name) const { return m_path + "/" + name; }

  // Fills every byte left with a file of its own (`name`), so that the
  // next write anywhere on the disk fails with ENOSPC, except into the
  // last page of a file that does not fill its page yet. Returns the
  // bytes the filler took.
  std::size_t FillUp(const std::string& name = "filler") const {
    const int fd = ::open((*this / name).c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (fd < 0) return 0;
    const std::vector<char> block(4096, '#');
    std::size_t total = 0;
    for (std::size_t size = block.size(); size > 0;) {
      const ssize_t put = ::write(fd, block.data(), size);
      if (put > 0) {
        total += static_cast<std::size_t>(put);
      } else {
        size /= 2;  // the last page may take a little less
      }
    }
    ::close(fd);
    return total;
  }

 private:
  std::string m_path;
  bool m_mounted = false;
};

}  // namespace corvane::test
