/*
 * Moves values between a page's controls and configuration fields in one direction, chosen at
 * construction. A save copies controls into values; otherwise values are copied into controls. A
 * search exchange moves nothing and instead records which control is bound to a given value's
 * address. Once a number fails to read, every later call on the same exchange returns at once.
 */
#include "dataexchange.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>

#include "applicationname.h"
#include "hexedit.h"
#include "integertext.h"
#include "messageboxes.h"

namespace corvane {

DataExchange::DataExchange(bool saveAndValidate, MessageBoxes& messages, QWidget& owner,
                           Failure failure)
    : m_save(saveAndValidate), m_failure(failure), m_messages(messages), m_owner(owner) {}

// A search exchange never saves and never prompts.
DataExchange::DataExchange(Search& search, MessageBoxes& messages, QWidget& owner)
    : m_search(&search),
      m_save(false),
      m_failure(Failure::Quiet),
      m_messages(messages),
      m_owner(owner) {}

bool DataExchange::Searched(QWidget& control, const void* value) {
  if (m_search == nullptr) return false;
  // Matching is by address, so only the control bound to exactly that field of the record is
  // found.
  if (value == m_search->value) m_search->control = &control;
  return true;
}

void DataExchange::List(QComboBox& list, std::int32_t& position) {
  if (m_failed || Searched(list, &position)) return;
  if (m_save) {
    position = list.currentIndex();
  } else {
    // A negative position, or one at or past the count, clears the selection. For example,
    // position 5 in a list of 2 items gives -1.
    list.setCurrentIndex(position >= 0 && position < list.count() ? position : -1);
  }
}

void DataExchange::Check(QAbstractButton& box, std::int32_t& flag) {
  if (m_failed || Searched(box, &flag)) return;
  if (m_save) {
    // Stored as 1 or 0; when loading, any nonzero value counts as checked.
    flag = box.isChecked() ? 1 : 0;
  } else {
    box.setChecked(flag != 0);
  }
}

void DataExchange::Text(QLineEdit& field, std::string& text) {
  if (m_failed || Searched(field, &text)) return;
  if (m_save) {
    text = field.text().toStdString();
  } else {
    field.setText(QString::fromStdString(text));
  }
}

void DataExchange::Text(CHexEdit& field, std::string& text) {
  if (m_failed || Searched(field, &text)) return;
  if (m_save) {
    text = field.text().toStdString();
  } else {
    // SetTextUnfiltered first widens the length limit, so a stored text longer than the limit is
    // still shown whole.
    field.SetTextUnfiltered(QString::fromStdString(text));
  }
}

void DataExchange::Number(QLineEdit& field, std::int32_t& value) {
  if (m_failed || Searched(field, &value)) return;
  if (!m_save) {
    field.setText(QString::number(value));
    return;
  }
  if (const auto number = ReadLeadingInteger(field.text().toStdString())) {
    value = *number;
    return;
  }
  // Later calls on this exchange now do nothing, so the remaining controls and values stay as they
  // were.
  m_failed = true;
  if (m_failure == Failure::Quiet) return;
  // The prompt belongs to the dialog machinery, not to the product's texts:
  // it is neither translated nor captioned with the product's caption.
  m_messages.Show(QString::fromLatin1(kApplicationName), QStringLiteral("Please enter an integer."),
                  MessageIcon::Warning, m_owner.window());
  // Focus and selection move to the field that failed, so the user can type over it at once.
  field.setFocus(Qt::OtherFocusReason);
  field.selectAll();
}

}  // namespace corvane
