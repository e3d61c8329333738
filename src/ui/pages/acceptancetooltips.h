// The acceptance code and mask fields of the CAN page say, as their
// tooltip, which identifiers the values now in them let through: "standard
// identifiers 0x100 to 0x1FF (256 of 2048)". The answer is what the
// converter's controller does with the block these texts encode to.
#pragma once

#include <QObject>
#include <QString>

class QComboBox;
class QLineEdit;

namespace corvane {

struct AcceptanceFilter;

struct AcceptanceFields {
  QComboBox* frameTypeList;
  QLineEdit* code;  // single filter
  QLineEdit* mask;
  QLineEdit* codeLeft;  // dual filter: filter 2
  QLineEdit* maskLeft;
  QLineEdit* codeRight;  // dual filter: filter 1
  QLineEdit* maskRight;
};

// Keeps the tooltips of the six fields up to date as their texts or the
// frame format change, however they change (typing, the page's rules, a
// Read). The whole fields describe the single filter, the halves both
// filters of dual mode, so each field is right whichever mode is on show.
class AcceptanceToolTips : public QObject {
  Q_OBJECT

 public:
  // The fields belong to `parent`'s page and live as long as it.
  AcceptanceToolTips(const AcceptanceFields& fields, QObject* parent);

 private:
  // The text for `filter`, in the language of the installed catalogue.
  static QString Describe(const AcceptanceFilter& filter);
  void Update();

  AcceptanceFields m_fields;
};

}  // namespace corvane
