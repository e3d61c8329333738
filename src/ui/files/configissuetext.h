// A configuration file's problems as the window's boxes show them: the
// words of configissuetexts.h in the build's language. In English each line
// reads exactly as corvane-cli prints it: "site.ini:6: CanID=123 is not a
// four-byte hexadecimal value; expected 00 00 01 23, 0000 0123 or 00000123".
#pragma once

#include <QString>

#include "configissue.h"

namespace corvane {

// One issue of the file `fileName`: where, what, and the form expected.
QString ConfigIssueText(const QString& fileName, const ConfigIssue& issue);

// What an issue says, without where: "TranSpace=300 does not fit its byte;
// the converter will hold 44; expected 0 to 255".
QString ConfigIssueFinding(const ConfigIssue& issue);

}  // namespace corvane
