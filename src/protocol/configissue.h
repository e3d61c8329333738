// Something wrong or doubtful in a configuration file: what it is about
// and the values its message names, so that each program can phrase it in
// its own language.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace corvane {

// What an issue is about. Each kind names the parts its message shows, by
// the names of IssuePart; "K=V" is a key with its value, which may be the
// base's (see ConfigIssuePart).
enum class ConfigIssueKind {
  Other,  // message and expected only: an issue made outside the reader
  // The file as a whole (line 0).
  CannotOpen,  // Reason; osError
  CannotRead,  // Reason; osError; no parts for a stream
  Directory,
  SpecialFile,  // FileType: a FIFO, a device or a socket
  TooLarge,
  Utf16,  // Mark ("FF FE")
  // Not text: the line of the first such byte.
  NulByte,
  ControlByte,  // Byte ("01")
  // The section.
  NoConfiguration,
  NoSection,
  KeyBeforeSection,  // Key
  EmptySection,
  UnknownSection,    // Text (the line)
  SecondSection,     // FirstLine
  MoreLinesRefused,  // Count
  // A line.
  NotKeyValue,   // Text (the line)
  UnknownKey,    // Key, NearestKey (empty for none)
  DuplicateKey,  // Key, FirstLine
  NotInteger,    // Key, Value
  HexQuoted,     // Key, Value, FieldBytes
  HexWith0x,     // Key, Value, FieldBytes
  NotHex,        // Key, Value, FieldBytes
  // Warnings.
  PresetPairDiffers,    // Btr0, Btr1, Setting (CanBaudrate K=V), PresetText, PresetBtr0, PresetBtr1
  WholeNotSentDiffers,  // dual filter: Setting (whole K=V), Left K=V, Right K=V, LeftKey, RightKey
  HalvesNotSentDiffer,  // single filter: Left K=V, Right K=V, FilterMode, Setting (whole K=V),
                        // WholeKey
  FilterModeSwitch,     // Value (CanFiterMode), Kept (the K=V kept, joined by ", ")
  FrameTypeSwitch,      // Value (CanFrameType), Kept
  WiderThanIdentifier,  // Setting (K=V), FrameType, IdentifierBits, Held, Widest
  MaskAboveIdentifier,  // Setting (K=V), FrameType, IdentifierBits, Held, Widest, AllBits
  OutsideList,          // Setting (K=V), LastIndex, Held (empty when the converter keeps it)
  WiderThanByte,        // Setting (K=V), Held
  // A file opened in the window whose BTR pair is not its preset's: the
  // pages take the preset's pair. Btr0, Btr1, BitRate (of that pair),
  // Setting (CanBaudrate K=V), PresetText, PresetBtr0, PresetBtr1,
  // PresetBitRate.
  PresetPairReplaced,
};
// A text in another form than the strict one (HexQuoted, HexWith0x,
// NotHex) found in a record about to be written, rather than in a file,
// carries Held as well: what the converter will hold of it.

// The values an issue's message names, by what they are.
enum class IssuePart {
  Reason,      // the system's reason a file cannot be opened or read
  FileType,    // what a special file is: "FIFO", "character device", "block device", "socket"
  Mark,        // a byte-order mark, "FF FE"
  Byte,        // a control byte, "01"
  Text,        // a line as the file has it
  Key,         // a key as the file spells it
  NearestKey,  // the key of the record an unknown key is likely a typo of
  Value,       // a value as the file has it
  FieldBytes,  // the bytes of a hexadecimal field, "1", "2" or "4"
  FirstLine,   // the line of an earlier key or section
  Count,       // how many more lines were refused
  Setting,     // the K=V the warning is about
  Btr0,        // a bus timing register pair, "01" and "1C"
  Btr1,
  PresetText,  // a bit-rate preset as its list shows it, "250 K"
  PresetBtr0,  // the preset's own pair
  PresetBtr1,
  Left,  // a left-hand and a right-hand half, K=V
  Right,
  LeftKey,  // the keys of the halves
  RightKey,
  WholeKey,        // the key of a whole code or mask
  FilterMode,      // a CanFiterMode value
  FrameType,       // "1" for extended frames, "0" for standard ones
  Kept,            // code and mask K=V a layout switch left as they were
  IdentifierBits,  // the bits of an identifier, "11" or "29"
  Held,            // what the converter will hold; empty when it keeps the value
  Widest,          // the widest value the identifier takes
  AllBits,         // a mask with every bit set
  LastIndex,       // the last index of a list
  BitRate,         // the bit rate of a register pair, "1000 kbit/s"
  PresetBitRate,   // the bit rate of the preset's own pair, "250 kbit/s"
};

struct ConfigIssuePart {
  IssuePart name;
  std::string text;
  // A K=V that the file does not set: the base's value, which the message
  // marks "(which the file does not set)".
  bool notInFile = false;
};

struct ConfigIssue {
  ConfigIssue() = default;
  // A finding of `kind` naming `parts` (and `osError`, the errno of
  // CannotOpen and CannotRead): its message and the form expected are the
  // kind's words (configissuetexts.h) in English.
  ConfigIssue(int line, ConfigIssueKind kind, std::vector<ConfigIssuePart> parts = {},
              int osError = 0);
  // An issue made outside the reader, in words of its own.
  ConfigIssue(int line, std::string message, std::string expected,
              ConfigIssueKind kind = ConfigIssueKind::Other,
              std::vector<ConfigIssuePart> parts = {})
      : line(line),
        message(std::move(message)),
        expected(std::move(expected)),
        kind(kind),
        parts(std::move(parts)) {}

  int line = 0;          // 1-based; 0 for the file as a whole
  std::string message;   // what is wrong: "CanID=123 is not a four-byte hexadecimal value"
  std::string expected;  // the form wanted, with an example; may be empty
  ConfigIssueKind kind = ConfigIssueKind::Other;
  std::vector<ConfigIssuePart> parts;
  int osError = 0;  // errno, for CannotOpen and CannotRead

  // The part of that name, null when the issue has none.
  const ConfigIssuePart* Part(IssuePart name) const;
};

// "FILE:LINE: MESSAGE; expected EXPECTED" ("FILE: ..." for line 0).
std::string DescribeConfigIssue(std::string_view fileName, const ConfigIssue& issue);

}  // namespace corvane
