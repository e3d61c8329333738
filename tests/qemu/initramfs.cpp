/*
 * Writes a newc cpio archive straight to the file as entries are added. Each entry is a header of
 * thirteen 8-digit hex fields, the NUL-terminated name and padding to four bytes, followed by the
 * data and padding again. m_paths records every path written, so each folder and shared library is
 * added only once. Only the first failure is kept in m_error. Finish must come last, because it
 * appends the trailer, closes the file and reports any error.
 */
#include "initramfs.h"

#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <iterator>
#include <sstream>
#include <vector>

#include "childprocess.h"

namespace corvane::test {
namespace {

// Entries are aligned to four bytes, header and name together, then data.
std::size_t Padding(std::size_t length) {
  // Gives the bytes needed to reach the next multiple of four; for example 115 gives 1 and 0 gives
  // 0.
  return (4 - length % 4) % 4;
}

// The libraries in `ldd` output: "name => /path (address)" and, for the
// loader, "/path (address)". The kernel's vDSO has no file and no path.
bool LibrariesFromLdd(const std::string& output, std::vector<std::string>& libraries,
                      std::string& missing) {
  std::istringstream lines(output);
  for (std::string line; std::getline(lines, line);) {
    if (line.find("not found") != std::string::npos) {
      missing = line;
      return false;
    }
    const std::size_t arrow = line.find("=> ");
    // The search starts after "=> " when there is one, otherwise at the start of the line; a line
    // with no '/', such as the vDSO's, is skipped.
    const std::size_t start = line.find('/', arrow == std::string::npos ? 0 : arrow);
    if (start == std::string::npos) continue;
    // The path runs up to the next space, which leaves out the load address that follows it.
    libraries.push_back(line.substr(start, line.find(' ', start) - start));
  }
  return true;
}

}  // namespace

Initramfs::Initramfs(const std::string& file) : m_out(file, std::ios::binary | std::ios::trunc) {
  if (!m_out) Fail("cannot create " + file);
}

void Initramfs::AddFile(const std::string& path, std::string_view contents, mode_t mode) {
  AddFolders(path);
  AddEntry(path, S_IFREG | mode, contents);
}

bool Initramfs::AddProgram(const std::string& hostPath, const std::string& path) {
  if (!AddHostFile(hostPath, path, 0755)) return false;
  const ChildRun ldd = RunChild({"/usr/bin/ldd", hostPath}, {}, std::chrono::seconds(30));
  // ldd fails on a statically linked program, which needs nothing more.
  if (ldd.status != 0) return true;
  std::vector<std::string> libraries;
  std::string missing;
  if (!LibrariesFromLdd(ldd.out, libraries, missing))
    return Fail(hostPath + " needs a library this machine lacks: " + missing);
  for (const std::string& library : libraries) {
    // Libraries already in the archive, perhaps from an earlier program, are not added again.
    if (m_paths.count(library) == 0 && !AddHostFile(library, library, 0755)) return false;
  }
  return true;
}

bool Initramfs::Finish() {
  // The kernel stops unpacking at the entry named TRAILER!!!.
  AddEntry("TRAILER!!!", 0, {});
  m_out.close();
  if (!m_out) Fail("cannot write the archive");
  // True only when no step so far recorded an error.
  return m_error.empty();
}

void Initramfs::AddFolders(const std::string& path) {
  std::size_t slash = 0;
  // Starting the search at slash + 1 skips the leading '/'; "/corvane/modules/x.ko" adds
  // "/corvane", then "/corvane/modules".
  while ((slash = path.find('/', slash + 1)) != std::string::npos) {
    const std::string folder = path.substr(0, slash);
    if (m_paths.insert(folder).second) AddEntry(folder, S_IFDIR | 0755, {});
  }
}

void Initramfs::AddEntry(const std::string& path, mode_t mode, std::string_view contents) {
  // Names are stored without the leading slash, as the kernel expects them.
  const std::string name = path[0] == '/' ? path.substr(1) : path;
  // The path is kept with its leading slash, the same form AddFolders and AddProgram look up.
  m_paths.insert(path);
  char header[6 + 13 * 8 + 1];
  // The fields in order are inode, mode, uid, gid, link count (2 for folders), mtime, file size,
  // four device numbers, name size including its NUL, and check.
  std::snprintf(header, sizeof header,
                "070701%08lX%08lX%08lX%08lX%08lX%08lX%08lX%08lX%08lX%08lX%08lX%08lX%08lX",
                static_cast<unsigned long>(m_nextInode++), static_cast<unsigned long>(mode), 0ul,
                0ul, S_ISDIR(mode) ? 2ul : 1ul, 0ul, static_cast<unsigned long>(contents.size()),
                0ul, 0ul, 0ul, 0ul, static_cast<unsigned long>(name.size() + 1), 0ul);
  const std::size_t headerLength = sizeof header - 1;
  static constexpr char kZeros[4] = {};
  m_out.write(header, static_cast<std::streamsize>(headerLength));
  m_out.write(name.c_str(), static_cast<std::streamsize>(name.size() + 1));
  // The header is 110 bytes; with "init" and its NUL that makes 115, so one zero byte pads to 116.
  m_out.write(kZeros, static_cast<std::streamsize>(Padding(headerLength + name.size() + 1)));
  m_out.write(contents.data(), static_cast<std::streamsize>(contents.size()));
  m_out.write(kZeros, static_cast<std::streamsize>(Padding(contents.size())));
}

bool Initramfs::AddHostFile(const std::string& hostPath, const std::string& path, mode_t mode) {
  std::ifstream in(hostPath, std::ios::binary);
  if (!in) return Fail("cannot read " + hostPath);
  const std::string contents{std::istreambuf_iterator<char>(in), {}};
  AddFile(path, contents, mode);
  return true;
}

bool Initramfs::Fail(const std::string& why) {
  // Later failures do not overwrite the first, and the false result lets callers return it
  // directly.
  if (m_error.empty()) m_error = why;
  return false;
}

}  // namespace corvane::test
