// A fresh folder for a test, removed with everything in it at the end of the
// scope, with helpers to plant files and links in it.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace corvane::test {

class TempDir {
 public:
  TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "corvane-test-XXXXXX").string();
    if (::mkdtemp(pattern.data()) != nullptr) m_path = pattern;
  }
  ~TempDir() {
    std::error_code ec;
    if (!m_path.empty()) std::filesystem::remove_all(m_path, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& Path() const { return m_path; }
  std::string operator/(const std::string& relative) const { return m_path + "/" + relative; }

  // Writes `text` to the relative path, making the folders on the way.
  std::string Write(const std::string& relative, const std::string& text) const {
    const std::filesystem::path file = m_path + "/" + relative;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
    return file.string();
  }

  // A symbolic link at the relative path pointing to `target` (taken as
  // it is, so relative targets stay relative).
  std::string Link(const std::string& relative, const std::string& target) const {
    const std::filesystem::path link = m_path + "/" + relative;
    std::filesystem::create_directories(link.parent_path());
    std::filesystem::create_symlink(target, link);
    return link.string();
  }

 private:
  std::string m_path;
};

}  // namespace corvane::test
