// A message-box seam that records every box instead of showing it.
#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>
#include <vector>

#include "messageboxes.h"

namespace corvane {

class CapturingMessageBoxes final : public MessageBoxes {
 public:
  struct Shown {
    QString caption;
    QString text;
    MessageIcon icon;
    QPointer<QWidget> parent;
  };

  const std::vector<Shown>& Boxes() const { return m_boxes; }
  const std::vector<Question>& Questions() const { return m_questions; }
  void Clear() { m_boxes.clear(); }
  // What every question is answered with.
  Answer answer = Answer::Cancel;

 protected:
  void Present(const QString& caption, const QString& text, MessageIcon icon,
               QWidget* parent) override {
    m_boxes.push_back({caption, text, icon, parent});
  }
  Answer PresentQuestion(const Question& question, QWidget*) override {
    m_questions.push_back(question);
    return answer;
  }

 private:
  std::vector<Shown> m_boxes;
  std::vector<Question> m_questions;
};

}  // namespace corvane
