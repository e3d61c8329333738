// What a configuration file finding says: for each kind of ConfigIssue, its
// English text with the parts it names in their places. corvane-cli prints
// these words; the window says the same texts through its Chinese
// catalogue (context corvane::ConfigIssueText).
#pragma once

#include <string>

#include "configissue.h"
#include "messagetext.h"

namespace corvane {

// The message of a finding and the form expected (empty for none).
struct ConfigIssueWords {
  MessageText message;
  MessageText expected;
};

// The words of a finding of `kind` with `parts` (and `osError` for
// CannotOpen and CannotRead): "duplicate key TranDir (first on line 3)",
// expected "each key once". Other has no words of its own: empty.
ConfigIssueWords ConfigIssueSaid(ConfigIssueKind kind, const std::vector<ConfigIssuePart>& parts,
                                 int osError = 0);

// What `issue` says, without where: its message and, when it has one, the
// form expected ("MESSAGE; expected EXPECTED"). An issue made outside the
// reader (Other) says its own message and expected as they stand.
MessageText ConfigIssueFindingText(const ConfigIssue& issue);

// Where and what: "FILE:LINE: FINDING", "FILE: FINDING" for line 0.
MessageText ConfigIssueLineText(std::string fileName, int line, MessageText finding);

// The finding of a message and a form expected given as English text, as a
// program's own additions to an issue leave them.
MessageText ConfigIssueFindingText(std::string message, std::string expected);

}  // namespace corvane
