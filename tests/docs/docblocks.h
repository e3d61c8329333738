// What the documentation tests read from the pages: their fenced shell
// blocks, and the commands in them without their comments.
#pragma once

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace corvane::test {

inline std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The lines of the first ```sh block after the heading `heading`, before
// the next "## " heading.
inline std::vector<std::string> ShellBlockAfter(const std::string& page,
                                                const std::string& heading) {
  std::vector<std::string> lines;
  std::istringstream in(page);
  std::string line;
  bool underHeading = false;
  bool inBlock = false;
  while (std::getline(in, line)) {
    if (!underHeading) {
      underHeading = line == heading;
    } else if (!inBlock) {
      if (line.rfind("## ", 0) == 0) break;
      inBlock = line == "```sh";
    } else {
      if (line == "```") break;
      lines.push_back(line);
    }
  }
  return lines;
}

// The lines of every ```sh block of `page`, in page order. Blocks of other
// kinds (```console for what needs an administrator or real hardware,
// ```text for output) are left out.
inline std::vector<std::string> AllShellLines(const std::string& page) {
  std::vector<std::string> lines;
  std::istringstream in(page);
  std::string line;
  bool inShell = false;
  bool inOther = false;
  while (std::getline(in, line)) {
    if (inShell || inOther) {
      if (line == "```") {
        inShell = inOther = false;
      } else if (inShell) {
        lines.push_back(line);
      }
    } else if (line.rfind("```", 0) == 0) {
      inShell = line == "```sh";
      inOther = !inShell;
    }
  }
  return lines;
}

// A line without its comment ("  # ...") and trailing blanks; empty for a
// comment line.
inline std::string WithoutComment(const std::string& line) {
  if (line.rfind('#', 0) == 0) return {};
  std::string command = line;
  if (const std::size_t hash = command.find(" #"); hash != std::string::npos) command.erase(hash);
  command.erase(command.find_last_not_of(' ') + 1);
  return command;
}

inline std::vector<std::string> Words(const std::string& command) {
  std::istringstream in(command);
  std::vector<std::string> words;
  for (std::string word; in >> word;) words.push_back(word);
  return words;
}

inline std::string Replaced(std::string text, const std::string& from, const std::string& to) {
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at))
    text.replace(at, from.size(), to), at += to.size();
  return text;
}

}  // namespace corvane::test
