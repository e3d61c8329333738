// Moving values between a page's controls and the configuration record,
// one control at a time, in the order the page calls them.
#pragma once

#include <cstdint>
#include <string>

class QAbstractButton;
class QComboBox;
class QLineEdit;
class QWidget;

namespace corvane {

class CHexEdit;
class MessageBoxes;

// One run of a page's exchange. With `saveAndValidate` true every call takes
// the control's state into the value, otherwise it shows the value in the
// control. A number field whose text does not begin with a number fails the
// run: the integer prompt is shown, the field gets the focus with its text
// selected, and every later call of this run leaves its value alone.
class DataExchange {
 public:
  // What a number field that fails does: prompt and take the focus, or
  // (for a look at the controls that the user did not ask for) nothing
  // beyond failing the run.
  enum class Failure { Prompt, Quiet };

  // `owner` is the page; its window owns the prompt.
  DataExchange(bool saveAndValidate, MessageBoxes& messages, QWidget& owner,
               Failure failure = Failure::Prompt);

  bool SaveAndValidate() const { return m_save; }
  // True until a number field has failed.
  bool Ok() const { return !m_failed; }

  // Drop-down list and selected position: -1 when nothing is selected, and a
  // position outside the list shows no selection.
  void List(QComboBox& list, std::int32_t& position);
  // Check box and flag: 1 ticked, 0 clear; any value but 0 ticks.
  void Check(QAbstractButton& box, std::int32_t& flag);
  // Text field and its text as UTF-8, unchanged both ways.
  void Text(QLineEdit& field, std::string& text);
  // Hexadecimal field: as Text, showing a text beyond its limit in full.
  void Text(CHexEdit& field, std::string& text);
  // Number field and its decimal number (see integertext.h for the reading).
  void Number(QLineEdit& field, std::int32_t& value);

 private:
  bool m_save;
  Failure m_failure;
  bool m_failed = false;
  MessageBoxes& m_messages;
  QWidget& m_owner;
};

}  // namespace corvane
