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

  // What a run that only looks for the control of one value holds: the
  // value (a field of the record) and, once found, its control.
  struct Search {
    const void* value = nullptr;
    QWidget* control = nullptr;
  };
  // A run that moves nothing either way and only finds the control bound
  // to `search.value`, into `search`, which outlives the run.
  DataExchange(Search& search, MessageBoxes& messages, QWidget& owner);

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
  // In a search run: notes `control` when it is bound to the value sought,
  // and says that nothing is to be moved.
  bool Searched(QWidget& control, const void* value);

  Search* m_search = nullptr;
  bool m_save;
  Failure m_failure;
  bool m_failed = false;
  MessageBoxes& m_messages;
  QWidget& m_owner;
};

}  // namespace corvane
