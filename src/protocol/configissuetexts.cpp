/*
 * Turns a finding's kind and its named parts into translatable texts. ConfigIssueSaid wraps the
 * parts in an IssueValues view, then asks FileAndSection, Line and Warning in turn. Each of these
 * handles only its own group of kinds and returns empty words for the rest, so the first non-empty
 * message is the one used. Every text pairs the kContext context with a format whose %1, %2 slots
 * are filled by plain strings or by further nested texts. ConfigIssueFindingText and
 * ConfigIssueLineText then join message, expected form, file name and line into one text.
 */
#include "configissuetexts.h"

#include <cerrno>
#include <utility>

namespace corvane {
namespace {

// The translation context of every text below; each CORVANE_TEXT names it
// again for the catalogue's extraction tool.
constexpr char kContext[] = "corvane::ConfigIssueText";

// Values fill %1, %2 in order; a value may be a plain string, an empty value or another
// MessageText, which nests its own translation.
MessageText Said(const char* format, std::vector<MessageValue> values = {}) {
  return {kContext, format, std::move(values)};
}

// A finding's values: its parts by name, as the message shows them.
class IssueValues {
 public:
  // Holds a reference to `parts`, so an IssueValues must not outlive that vector; ConfigIssueSaid
  // keeps it only for the one call.
  IssueValues(const std::vector<ConfigIssuePart>& parts, int osError)
      : m_parts(parts), m_osError(osError) {}

  // A missing part gives an empty string, which HexExamples, Held and UnknownKey treat as absent
  // or as the default case.
  std::string Text(IssuePart name) const {
    const ConfigIssuePart* part = Find(name);
    return part == nullptr ? std::string() : part->text;
  }
  // A part as the message shows it: a value the file does not set is
  // marked as the base's. Empty when the finding has no such part.
  MessageValue Shown(IssuePart name) const {
    // A part the file does not set becomes a nested text: text 1C with notInFile gives "1C (which
    // the file does not set)"; otherwise the raw text goes in untranslated.
    const ConfigIssuePart* part = Find(name);
    if (part == nullptr) return {};
    if (!part->notInFile) return part->text;
    return Said(CORVANE_TEXT("corvane::ConfigIssueText", "%1 (which the file does not set)"),
                {part->text});
  }
  // True for any text but "0", including a missing part, whose empty text is not "0"; so FrameType
  // "1" and an absent FrameType both pick the extended wording.
  bool IsSet(IssuePart name) const { return Text(name) != "0"; }

  // The system's reason a file cannot be opened or read: the common ones
  // in the reader's language, any other as the system words it.
  MessageValue Reason() const {
    // Only ENOENT and EACCES get their own words; any other errno, 0 included, falls back to the
    // Reason part, which is empty when the finding has none.
    switch (m_osError) {
      case ENOENT:
        return Said(CORVANE_TEXT("corvane::ConfigIssueText", "No such file or directory"));
      case EACCES:
        return Said(CORVANE_TEXT("corvane::ConfigIssueText", "Permission denied"));
      default:
        return Shown(IssuePart::Reason);
    }
  }

  // What a special file is, as the reader names it.
  MessageValue FileType() const {
    // Matches the four names the FileType part documents exactly; any other text, or none, becomes
    // "special file".
    const std::string type = Text(IssuePart::FileType);
    if (type == "FIFO") return Said(CORVANE_TEXT("corvane::ConfigIssueText", "FIFO"));
    if (type == "character device")
      return Said(CORVANE_TEXT("corvane::ConfigIssueText", "character device"));
    if (type == "block device")
      return Said(CORVANE_TEXT("corvane::ConfigIssueText", "block device"));
    if (type == "socket") return Said(CORVANE_TEXT("corvane::ConfigIssueText", "socket"));
    return Said(CORVANE_TEXT("corvane::ConfigIssueText", "special file"));
  }

  // What the converter keeps of a value, where that is not the value: a
  // clause after the message, or nothing.
  MessageValue Held() const {
    // An empty or absent Held means the converter keeps the value as written, so nothing is joined
    // on; otherwise the clause starts with "; " to follow a message.
    if (Text(IssuePart::Held).empty()) return {};
    return Said(CORVANE_TEXT("corvane::ConfigIssueText", "; the converter will hold %1"),
                {Shown(IssuePart::Held)});
  }

  // FrameType only picks the wording; the bit count is IdentifierBits as given ("11" or "29"), not
  // derived from the frame type.
  MessageValue Identifier() const {
    const MessageValue bits = Shown(IssuePart::IdentifierBits);
    if (IsSet(IssuePart::FrameType))
      return Said(
          CORVANE_TEXT("corvane::ConfigIssueText", "an extended-frame identifier (%1 bits)"),
          {bits});
    return Said(CORVANE_TEXT("corvane::ConfigIssueText", "a standard-frame identifier (%1 bits)"),
                {bits});
  }

 private:
  // Returns the first part of that name, so a later duplicate of the same name is never shown.
  const ConfigIssuePart* Find(IssuePart name) const {
    for (const ConfigIssuePart& part : m_parts)
      if (part.name == name) return &part;
    return nullptr;
  }

  const std::vector<ConfigIssuePart>& m_parts;
  int m_osError;
};

// The expected form of the section and line kinds that are not about encoding.
MessageText SectionForm() {
  return Said(CORVANE_TEXT("corvane::ConfigIssueText",
                           "the line [CORVANE], then one Key=Value line per field"));
}

// The expected form of NulByte and ControlByte, which adds the encoding to SectionForm's words.
MessageText TextForm() {
  return Said(CORVANE_TEXT("corvane::ConfigIssueText",
                           "UTF-8 or ASCII text, the line [CORVANE], then one Key=Value line per "
                           "field"));
}

MessageText AConfigurationFile() {
  return Said(CORVANE_TEXT("corvane::ConfigIssueText", "a configuration file"));
}

MessageText NewLayoutKeys() {
  return Said(CORVANE_TEXT("corvane::ConfigIssueText",
                           "the code and mask keys of the new layout in the file"));
}

// The strict forms of a hexadecimal field of `bytes` bytes, by example.
MessageText HexExamples(const std::string& bytes) {
  // "1" and "2" pick their examples; "4", a missing FieldBytes or any other text gets the
  // four-byte examples.
  if (bytes == "1") return Said(CORVANE_TEXT("corvane::ConfigIssueText", "two digits such as 1C"));
  if (bytes == "2") return Said(CORVANE_TEXT("corvane::ConfigIssueText", "07 FF or 07FF"));
  return Said(CORVANE_TEXT("corvane::ConfigIssueText", "00 00 01 23, 0000 0123 or 00000123"));
}

// A hexadecimal text in another form than the strict one: the message
// with what the converter will hold of it, and the strict form.
ConfigIssueWords HexForm(const IssueValues& v, ConfigIssueKind kind) {
  // HexQuoted and HexWith0x are chosen by kind alone; only NotHex reads FieldBytes for the width,
  // again treating anything but "1" or "2" as four bytes.
  const std::string bytes = v.Text(IssuePart::FieldBytes);
  const MessageValue key = v.Shown(IssuePart::Key);
  const MessageValue value = v.Shown(IssuePart::Value);
  MessageText message;
  if (kind == ConfigIssueKind::HexQuoted) {
    message =
        Said(CORVANE_TEXT("corvane::ConfigIssueText", "%1=%2: quotes are not part of the value"),
             {key, value});
  } else if (kind == ConfigIssueKind::HexWith0x) {
    message =
        Said(CORVANE_TEXT("corvane::ConfigIssueText", "%1=%2: the value is hexadecimal without 0x"),
             {key, value});
  } else if (bytes == "1") {
    message =
        Said(CORVANE_TEXT("corvane::ConfigIssueText", "%1=%2 is not a one-byte hexadecimal value"),
             {key, value});
  } else if (bytes == "2") {
    message =
        Said(CORVANE_TEXT("corvane::ConfigIssueText", "%1=%2 is not a two-byte hexadecimal value"),
             {key, value});
  } else {
    message =
        Said(CORVANE_TEXT("corvane::ConfigIssueText", "%1=%2 is not a four-byte hexadecimal value"),
             {key, value});
  }
  // Held is joined onto whichever message was chosen, so a record about to be written also says
  // what the converter keeps; the expected form always matches the field's width.
  return {Joined(message, v.Held()), HexExamples(bytes)};
}

// A file that switches the filter mode or the frame format of the halves
// and leaves code or mask keys as they were.
ConfigIssueWords LayoutSwitch(const IssueValues& v, ConfigIssueKind kind) {
  // For CanFiterMode, Value "0" means the file switches to dual-filter mode and anything else to
  // single-filter; for CanFrameType, "0" means 11-bit identifiers and anything else bits 28 to 13.
  const bool set = v.IsSet(IssuePart::Value);
  const char* format = nullptr;
  if (kind == ConfigIssueKind::FilterModeSwitch) {
    format = set ? CORVANE_TEXT("corvane::ConfigIssueText",
                                "CanFiterMode=%1 switches to single-filter mode, but the file "
                                "leaves %2 as they were, written for the other layout")
                 : CORVANE_TEXT("corvane::ConfigIssueText",
                                "CanFiterMode=%1 switches to dual-filter mode, but the file leaves "
                                "%2 as they were, written for the other layout");
  } else {
    format =
        set ? CORVANE_TEXT("corvane::ConfigIssueText",
                           "CanFrameType=%1 switches the halves to identifier bits 28 to 13, "
                           "but the file leaves %2 as they were, written for the other layout")
            : CORVANE_TEXT("corvane::ConfigIssueText",
                           "CanFrameType=%1 switches the halves to 11-bit identifiers, but the "
                           "file leaves %2 as they were, written for the other layout");
  }
  // %1 is the new mode value and %2 the Kept list of code and mask settings left unchanged,
  // already joined by ", ".
  return {Said(format, {v.Shown(IssuePart::Value), v.Shown(IssuePart::Kept)}), NewLayoutKeys()};
}

// The file as a whole and the section.
ConfigIssueWords FileAndSection(const IssueValues& v, ConfigIssueKind kind, bool hasParts) {
  using enum ConfigIssueKind;
  // Owns the file-wide and section kinds; every other kind falls to default and returns empty
  // words, so ConfigIssueSaid goes on to Line.
  switch (kind) {
    case CannotOpen:
      // The reason slot is always filled; with an errno other than ENOENT or EACCES and no Reason
      // part it holds empty text.
      return {Said(CORVANE_TEXT("corvane::ConfigIssueText", "cannot be opened: %1"), {v.Reason()}),
              {}};
    case CannotRead:
      // hasParts is false when the reader gave no parts, as for a stream, so no reason clause is
      // shown; with parts the reason comes from osError or the Reason part.
      if (!hasParts) return {Said(CORVANE_TEXT("corvane::ConfigIssueText", "cannot be read")), {}};
      return {Said(CORVANE_TEXT("corvane::ConfigIssueText", "cannot be read: %1"), {v.Reason()}),
              {}};
    case Directory:
      return {Said(CORVANE_TEXT("corvane::ConfigIssueText", "is a directory")),
              AConfigurationFile()};
    case SpecialFile:
      return {Said(CORVANE_TEXT("corvane::ConfigIssueText", "is a %1, not a regular file"),
                   {v.FileType()}),
              AConfigurationFile()};
    case TooLarge:
      // The limit in these words is fixed text; nothing here compares a size.
      return {Said(CORVANE_TEXT("corvane::ConfigIssueText", "is larger than 1 MiB")),
              Said(CORVANE_TEXT("corvane::ConfigIssueText",
                                "at most 1 MiB (a configuration takes a few hundred bytes)"))};
    case Utf16:
      return {Said(CORVANE_TEXT("corvane::ConfigIssueText",
                                "is UTF-16 text (it starts with the byte-order mark %1)"),
                   {v.Shown(IssuePart::Mark)}),
              Said(CORVANE_TEXT("corvane::ConfigIssueText",
                                "UTF-8 or ASCII text; save it in that encoding"))};
    case NulByte:
      return {Said(CORVANE_TEXT("corvane::ConfigIssueText",
                                "holds a NUL byte: UTF-16 text or binary data")),
              TextForm()};
    case ControlByte:
      return {Said(CORVANE_TEXT("corvane::ConfigIssueText",
                                "holds the control byte %1: binary data, not text"),
                   {v.Shown(IssuePart::Byte)}),
              TextForm()};
    case NoConfiguration:
      return {Said(CORVANE_TEXT("corvane::ConfigIssueText",
                                "holds no configuration: no [CORVANE] line and no keys")),
              SectionForm()};
    case NoSection:
      return {
          Said(CORVANE_TEXT("corvane::ConfigIssueText", "has no [CORVANE] line before its keys")),
          SectionForm()};
    case KeyBeforeSection:
      return {Said(CORVANE_TEXT("corvane::ConfigIssueText", "%1 stands before the [CORVANE] line"),
                   {v.Shown(IssuePart::Key)}),
              SectionForm()};
    case EmptySection:
      return {Said(CORVANE_TEXT("corvane::ConfigIssueText", "the [CORVANE] section holds no keys")),
              SectionForm()};
    // Text is the whole line as the file has it, brackets included, so the message shows the
    // section exactly as written.
    case UnknownSection:
      return {Said(CORVANE_TEXT("corvane::ConfigIssueText", "unknown section %1"),
                   {v.Shown(IssuePart::Text)}),
              Said(CORVANE_TEXT("corvane::ConfigIssueText", "[CORVANE] only"))};
    case SecondSection:
      return {Said(CORVANE_TEXT("corvane::ConfigIssueText",
                                "a second [CORVANE] section (the first is on line %1)"),
                   {v.Shown(IssuePart::FirstLine)}),
              Said(CORVANE_TEXT("corvane::ConfigIssueText",
                                "one section; a file read from several ports holds one per port"))};
    // No expected form: ConfigIssueFindingText then shows the message alone, with no "; expected"
    // after it.
    case MoreLinesRefused:
      return {Said(CORVANE_TEXT("corvane::ConfigIssueText", "%1 more lines refused"),
                   {v.Shown(IssuePart::Count)}),
              {}};
    default:
      return {};
  }
}

// A line of the file.
ConfigIssueWords Line(const IssueValues& v, ConfigIssueKind kind) {
  using enum ConfigIssueKind;
  // Owns the per-line kinds; the three hexadecimal kinds are handed to HexForm, and any other kind
  // returns empty words for Warning to try.
  switch (kind) {
    case NotKeyValue:
      return {Said(CORVANE_TEXT("corvane::ConfigIssueText", "expected Key=Value, not %1"),
                   {v.Shown(IssuePart::Text)}),
              SectionForm()};
    // With a NearestKey, the expected form is that key alone, verbatim and untranslated (unknown
    // key TranDri, expected TranDir); without one, a generic hint naming two real keys.
    case UnknownKey:
      return {Said(CORVANE_TEXT("corvane::ConfigIssueText", "unknown key %1"),
                   {v.Shown(IssuePart::Key)}),
              v.Text(IssuePart::NearestKey).empty()
                  ? Said(CORVANE_TEXT("corvane::ConfigIssueText",
                                      "a key of the record, such as CanBaudrate or TranSpace"))
                  : Verbatim(v.Text(IssuePart::NearestKey))};
    case DuplicateKey:
      return {Said(CORVANE_TEXT("corvane::ConfigIssueText", "duplicate key %1 (first on line %2)"),
                   {v.Shown(IssuePart::Key), v.Shown(IssuePart::FirstLine)}),
              Said(CORVANE_TEXT("corvane::ConfigIssueText", "each key once"))};
    case NotInteger:
      return {Said(CORVANE_TEXT("corvane::ConfigIssueText", "%1 is not an integer: %2"),
                   {v.Shown(IssuePart::Key), v.Shown(IssuePart::Value)}),
              Said(CORVANE_TEXT("corvane::ConfigIssueText", "a decimal number such as 2"))};
    case HexQuoted:
    case HexWith0x:
    case NotHex:
      return HexForm(v, kind);
    default:
      return {};
  }
}

// A value taken, but doubtful.
ConfigIssueWords Warning(const IssueValues& v, ConfigIssueKind kind) {
  using enum ConfigIssueKind;
  using P = IssuePart;
  // Owns the warnings, values taken but doubtful; the last group ConfigIssueSaid asks, so a kind
  // none of the three owns keeps empty words.
  switch (kind) {
    case PresetPairDiffers:
      // The six slots follow the part order BTR0, BTR1, the CanBaudrate setting, the preset's list
      // text and its own pair; missing parts leave their slots empty.
      return {Said(CORVANE_TEXT("corvane::ConfigIssueText",
                                "CanBTR0=%1 and CanBTR1=%2 are not the pair of %3, the preset %4 "
                                "(%5 %6); both are sent as they stand"),
                   {v.Shown(P::Btr0), v.Shown(P::Btr1), v.Shown(P::Setting), v.Shown(P::PresetText),
                    v.Shown(P::PresetBtr0), v.Shown(P::PresetBtr1)}),
              Said(CORVANE_TEXT("corvane::ConfigIssueText",
                                "CanBaudrate=0 (Custom) with a pair of your own, or the preset's "
                                "pair"))};
    // %1 and %2 appear twice, in the finding and in the advice to choose Custom; there is no
    // expected form, so the finding ends with the message.
    case PresetPairReplaced:
      return {
          Said(CORVANE_TEXT("corvane::ConfigIssueText",
                            "CanBTR0=%1 and CanBTR1=%2 (%3) are not the pair of %4, the preset "
                            "%5 (%6 %7, %8); the pages show the preset's pair; choose Custom to "
                            "keep %1 %2"),
               {v.Shown(P::Btr0), v.Shown(P::Btr1), v.Shown(P::BitRate), v.Shown(P::Setting),
                v.Shown(P::PresetText), v.Shown(P::PresetBtr0), v.Shown(P::PresetBtr1),
                v.Shown(P::PresetBitRate)}),
          {}};
    // Left and Right are the halves actually sent; the expected form names their keys, LeftKey and
    // RightKey, rather than their values.
    case WholeNotSentDiffers:
      return {Said(CORVANE_TEXT("corvane::ConfigIssueText",
                                "%1 is not sent in dual-filter mode (CanFiterMode=0) and differs "
                                "from the halves the converter gets, %2 and %3"),
                   {v.Shown(P::Setting), v.Shown(P::Left), v.Shown(P::Right)}),
              Said(CORVANE_TEXT("corvane::ConfigIssueText",
                                "%1 and %2, or CanFiterMode=1 for one filter"),
                   {v.Shown(P::LeftKey), v.Shown(P::RightKey)})};
    // FilterMode fills %3 with the file's own non-zero mode value, so the text shows the mode
    // exactly as the file set it.
    case HalvesNotSentDiffer:
      return {
          Said(CORVANE_TEXT("corvane::ConfigIssueText",
                            "%1 and %2 are not sent in single-filter mode (CanFiterMode=%3) "
                            "and differ from %4, which the converter gets"),
               {v.Shown(P::Left), v.Shown(P::Right), v.Shown(P::FilterMode), v.Shown(P::Setting)}),
          Said(CORVANE_TEXT("corvane::ConfigIssueText", "%1, or CanFiterMode=0 for two filters"),
               {v.Shown(P::WholeKey)})};
    case FilterModeSwitch:
    case FrameTypeSwitch:
      return LayoutSwitch(v, kind);
    // Identifier supplies both frame type and bit count, and Widest gives the largest value that
    // identifier can hold as the limit.
    case WiderThanIdentifier:
      return {Joined(Said(CORVANE_TEXT("corvane::ConfigIssueText", "%1 is wider than %2"),
                          {v.Shown(P::Setting), v.Identifier()}),
                     v.Held()),
              Said(CORVANE_TEXT("corvane::ConfigIssueText", "at most %1"), {v.Shown(P::Widest)})};
    // The expected form offers either the widest identifier value or the all-bits mask, both taken
    // as the reader supplied them.
    case MaskAboveIdentifier:
      return {Joined(Said(CORVANE_TEXT("corvane::ConfigIssueText", "%1 sets mask bits above %2"),
                          {v.Shown(P::Setting), v.Identifier()}),
                     v.Held()),
              Said(CORVANE_TEXT("corvane::ConfigIssueText", "at most %1, or all bits set (%2)"),
                   {v.Shown(P::Widest), v.Shown(P::AllBits)})};
    // LastIndex appears in both message and expected form; Held is empty when the converter keeps
    // the out-of-range value.
    case OutsideList:
      return {
          Joined(Said(CORVANE_TEXT("corvane::ConfigIssueText", "%1 is outside its list (0 to %2)"),
                      {v.Shown(P::Setting), v.Shown(P::LastIndex)}),
                 v.Held()),
          Said(CORVANE_TEXT("corvane::ConfigIssueText", "0 to %1"), {v.Shown(P::LastIndex)})};
    // The range 0 to 255 is fixed text here rather than taken from a part.
    case WiderThanByte:
      return {Joined(Said(CORVANE_TEXT("corvane::ConfigIssueText", "%1 does not fit its byte"),
                          {v.Shown(P::Setting)}),
                     v.Held()),
              Said(CORVANE_TEXT("corvane::ConfigIssueText", "0 to 255"))};
    default:
      return {};
  }
}

}  // namespace

// Each group returns empty words for kinds it does not own, so the order only decides who is
// asked; Other and any kind no group handles end with both texts empty.
ConfigIssueWords ConfigIssueSaid(ConfigIssueKind kind, const std::vector<ConfigIssuePart>& parts,
                                 int osError) {
  const IssueValues values(parts, osError);
  ConfigIssueWords words = FileAndSection(values, kind, !parts.empty());
  if (words.message.Empty()) words = Line(values, kind);
  if (words.message.Empty()) words = Warning(values, kind);
  return words;
}

// Strings given here go in verbatim, untranslated; with no expected form the finding is the
// message alone, with no dangling "; expected".
MessageText ConfigIssueFindingText(std::string message, std::string expected) {
  if (expected.empty()) return Verbatim(std::move(message));
  return Said(CORVANE_TEXT("corvane::ConfigIssueText", "%1; expected %2"),
              {Verbatim(std::move(message)), Verbatim(std::move(expected))});
}

// Other has no words of its kind, so its stored English is used; any other kind is said afresh
// from its parts, giving translatable text rather than the stored English message.
MessageText ConfigIssueFindingText(const ConfigIssue& issue) {
  if (issue.kind == ConfigIssueKind::Other)
    return ConfigIssueFindingText(issue.message, issue.expected);
  ConfigIssueWords words = ConfigIssueSaid(issue.kind, issue.parts, issue.osError);
  if (words.expected.Empty()) return words.message;
  return Said(CORVANE_TEXT("corvane::ConfigIssueText", "%1; expected %2"),
              {std::move(words.message), std::move(words.expected)});
}

// Line numbers are 1-based; 0, and any negative line, means the file as a whole, so the line is
// left out.
MessageText ConfigIssueLineText(std::string fileName, int line, MessageText finding) {
  if (line > 0) {
    return Said(CORVANE_TEXT("corvane::ConfigIssueText", "%1:%2: %3"),
                {std::move(fileName), std::to_string(line), std::move(finding)});
  }
  return Said(CORVANE_TEXT("corvane::ConfigIssueText", "%1: %2"),
              {std::move(fileName), std::move(finding)});
}

}  // namespace corvane
