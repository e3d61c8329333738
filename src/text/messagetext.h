// A message for the user as its English format and the values that fill
// it, so that the command line can print it and the window can say it in
// the build's language from the same English source:
//
//   MessageText{kContext, "duplicate key %1 (first on line %2)", {"TranDir", "3"}}
//
// A value is either words as they stand (a key, a device path, a number) or
// a phrase of its own (a MessageText), which is said in the reader's
// language as well. The texts of a table are marked with CORVANE_TEXT so
// that the catalogue's extraction tool finds them under their context.
//
// A table of one kind of message is a source file in the lowest layer that
// knows its causes (configissuetexts.cpp, openfailuretexts.cpp): a context
// of its own ("corvane::OpenFailureText"), and a function from a cause and
// its values to MessageText, each format written once as
// CORVANE_TEXT("corvane::OpenFailureText", "%1: permission denied"). The
// command line prints EnglishText(); the window says Translated()
// (translatedmessage.h), and the catalogue (res/zh/corvane_zh.ts) holds
// the translation under the same context and English text. What a front
// end advises of its own (a menu, a flag) it adds around the message.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

// Marks an English text of a message table for the catalogue (the window's
// lupdate run reads it as QT_TRANSLATE_NOOP); the text itself is unchanged.
#define CORVANE_TEXT(context, text) text

namespace corvane {

struct MessageText;

// One value of a message: `words` as they stand, or, when `phrase` holds
// one, that phrase said in the reader's language.
struct MessageValue {
  // Implicit, so that a message lists its values as they come.
  MessageValue(std::string words = {});  // NOLINT(google-explicit-constructor)
  MessageValue(const char* words);       // NOLINT(google-explicit-constructor)
  MessageValue(MessageText phrase);      // NOLINT(google-explicit-constructor)

  std::string words;
  std::vector<MessageText> phrase;  // none or one
};

struct MessageText {
  // The translation context of the table the format comes from; empty for
  // a format that is no one's words (a join of two phrases, text as it
  // stands), which is never translated.
  const char* context = "";
  const char* format = "";  // English, %1 to %99 naming the values
  std::vector<MessageValue> values;

  bool Empty() const { return format[0] == '\0'; }
};

// Text as it stands, never translated: a message made outside any table.
MessageText Verbatim(std::string text);

// `first` followed directly by `second` (either may be empty), where one
// message adds a clause to another.
MessageText Joined(MessageValue first, MessageValue second);

// `format` with each %N (N from 1 to 99) replaced by values[N-1]; a %N
// without a value, and any other %, stays as it is. The values are not
// looked at for markers in turn. A format may leave a value out (a
// translation that needs not say everything the English does).
std::string FillPlaceholders(std::string_view format, const std::vector<std::string>& values);

// The format a message is said in: its English format, or a translation of
// it. Gets the context and the English format; returns UTF-8.
using FormatLookup = std::function<std::string(const char* context, const char* format)>;

// The message with every phrase said through `lookup`, in UTF-8. A message
// without context keeps its format as it is.
std::string SayMessage(const MessageText& text, const FormatLookup& lookup);

// The message in English, as the command line prints it.
std::string EnglishText(const MessageText& text);

}  // namespace corvane
