#include "configissue.h"

#include <algorithm>

namespace corvane {

const ConfigIssuePart* ConfigIssue::Part(IssuePart name) const {
  const auto it = std::find_if(parts.begin(), parts.end(),
                               [&](const ConfigIssuePart& part) { return part.name == name; });
  return it == parts.end() ? nullptr : &*it;
}

std::string PartText(const ConfigIssuePart& part) {
  return part.notInFile ? part.text + " (which the file does not set)" : part.text;
}

std::string DescribeConfigIssue(std::string_view fileName, const ConfigIssue& issue) {
  std::string text(fileName);
  if (issue.line > 0) text += ":" + std::to_string(issue.line);
  text += ": " + issue.message;
  if (!issue.expected.empty()) text += "; expected " + issue.expected;
  return text;
}

}  // namespace corvane
