/*
 * Builds configuration findings. The constructor fills the English message and expected form from
 * the kind's words in configissuetexts, Part finds a named value, and DescribeConfigIssue puts the
 * stored English finding after the file name and line.
 */
#include "configissue.h"

#include <algorithm>

#include "configissuetexts.h"

namespace corvane {

ConfigIssue::ConfigIssue(int line, ConfigIssueKind kind, std::vector<ConfigIssuePart> parts,
                         int osError)
    : line(line), kind(kind), parts(std::move(parts)), osError(osError) {
  // Reads this->parts because the parameter has already been moved into the member.
  const ConfigIssueWords words = ConfigIssueSaid(kind, this->parts, osError);
  message = EnglishText(words.message);
  expected = EnglishText(words.expected);
}

const ConfigIssuePart* ConfigIssue::Part(IssuePart name) const {
  const auto it = std::find_if(parts.begin(), parts.end(),
                               [&](const ConfigIssuePart& part) { return part.name == name; });
  return it == parts.end() ? nullptr : &*it;
}

std::string DescribeConfigIssue(std::string_view fileName, const ConfigIssue& issue) {
  return EnglishText(ConfigIssueLineText(std::string(fileName), issue.line,
                                         ConfigIssueFindingText(issue.message, issue.expected)));
}

}  // namespace corvane
