/*
 * Turns a configuration issue into text in the build's language: either the finding alone, or the
 * finding with the file name and the issue's line.
 */
#include "configissuetext.h"

#include "configissuetexts.h"
#include "translatedmessage.h"

namespace corvane {

QString ConfigIssueText(const QString& fileName, const ConfigIssue& issue) {
  return Translated(
      ConfigIssueLineText(fileName.toStdString(), issue.line, ConfigIssueFindingText(issue)));
}

QString ConfigIssueFinding(const ConfigIssue& issue) {
  return Translated(ConfigIssueFindingText(issue));
}

}  // namespace corvane
