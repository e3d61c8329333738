// The window's drop-down lists: Qt's own, with a class of their own so that
// assistive tools can be shown them named after their labels (see
// accessibility.h); Qt's interface for its lists is chosen by class name.
#pragma once

#include <QComboBox>

namespace corvane {

class DropDownList : public QComboBox {
  Q_OBJECT

 public:
  using QComboBox::QComboBox;
};

}  // namespace corvane
