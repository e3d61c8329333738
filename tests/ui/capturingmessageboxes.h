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
  void Clear() { m_boxes.clear(); }

 protected:
  void Present(const QString& caption, const QString& text, MessageIcon icon,
               QWidget* parent) override {
    m_boxes.push_back({caption, text, icon, parent});
  }

 private:
  std::vector<Shown> m_boxes;
};

}  // namespace corvane
