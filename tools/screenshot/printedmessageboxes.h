// No prompt may block the screenshot tool; one that appears is worth
// knowing about, so it is printed.
#pragma once

#include <cstdio>

#include "messageboxes.h"

namespace corvane {

class PrintedMessageBoxes final : public MessageBoxes {
 protected:
  void Present(const QString& caption, const QString& text, MessageIcon, QWidget*) override {
    std::fprintf(stderr, "message box [%s]: %s\n", qPrintable(caption), qPrintable(text));
  }
  Answer PresentQuestion(const Question& question, QWidget*) override {
    std::fprintf(stderr, "question [%s]: %s\n", qPrintable(question.caption),
                 qPrintable(question.text));
    return Answer::Cancel;
  }
};

}  // namespace corvane
