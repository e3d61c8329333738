#include "configissuetext.h"

#include <QCoreApplication>
#include <cerrno>

namespace corvane {
namespace {

struct Phrase {
  QString message;
  QString expected;
};

// The texts; tr() gives them the translation context
// corvane::ConfigIssueText. Each kind's English text is the reader's own
// (configissue.h), with the parts it names as %1, %2, ...
class ConfigIssueWords {
  Q_DECLARE_TR_FUNCTIONS(corvane::ConfigIssueText)

 public:
  explicit ConfigIssueWords(const ConfigIssue& issue) : m_issue(issue) {}

  QString Text(const QString& fileName) const {
    const QString what = Finding();
    if (m_issue.line > 0) return tr("%1:%2: %3").arg(fileName, QString::number(m_issue.line), what);
    return tr("%1: %2").arg(fileName, what);
  }

  QString Finding() const {
    const Phrase phrase = Phrased();
    return phrase.expected.isEmpty() ? phrase.message
                                     : tr("%1; expected %2").arg(phrase.message, phrase.expected);
  }

 private:
  // A part as the message shows it; a value the file does not set is
  // marked as the base's. Empty when the issue has no such part.
  QString Shown(IssuePart name) const {
    const ConfigIssuePart* part = m_issue.Part(name);
    if (part == nullptr) return {};
    const QString text = QString::fromStdString(part->text);
    return part->notInFile ? tr("%1 (which the file does not set)").arg(text) : text;
  }
  bool IsSet(IssuePart name) const { return Shown(name) != QLatin1String("0"); }

  static QString SectionForm() {
    return tr("the line [CORVANE], then one Key=Value line per field");
  }
  static QString TextForm() {
    return tr("UTF-8 or ASCII text, the line [CORVANE], then one Key=Value line per field");
  }
  static QString HexExamples(const QString& bytes) {
    if (bytes == QLatin1String("1")) return tr("two digits such as 1C");
    if (bytes == QLatin1String("2")) return tr("07 FF or 07FF");
    return tr("00 00 01 23, 0000 0123 or 00000123");
  }
  QString Reason() const {
    switch (m_issue.osError) {
      case ENOENT:
        return tr("No such file or directory");
      case EACCES:
        return tr("Permission denied");
      default:
        return Shown(IssuePart::Reason);
    }
  }
  // What a special file is, as the reader names it.
  QString FileType() const {
    const QString type = Shown(IssuePart::FileType);
    if (type == QLatin1String("FIFO")) return tr("FIFO");
    if (type == QLatin1String("character device")) return tr("character device");
    if (type == QLatin1String("block device")) return tr("block device");
    if (type == QLatin1String("socket")) return tr("socket");
    return tr("special file");
  }
  // What the converter keeps of a value, where that is not the value.
  QString Held() const {
    const QString held = Shown(IssuePart::Held);
    return held.isEmpty() ? QString() : tr("; the converter will hold %1").arg(held);
  }
  QString Identifier() const {
    const QString bits = Shown(IssuePart::IdentifierBits);
    return IsSet(IssuePart::FrameType) ? tr("an extended-frame identifier (%1 bits)").arg(bits)
                                       : tr("a standard-frame identifier (%1 bits)").arg(bits);
  }

  Phrase Phrased() const {
    using enum ConfigIssueKind;
    switch (m_issue.kind) {
      case CannotOpen:
        return {tr("cannot be opened: %1").arg(Reason()), {}};
      case CannotRead:
        return {
            m_issue.parts.empty() ? tr("cannot be read") : tr("cannot be read: %1").arg(Reason()),
            {}};
      case Directory:
        return {tr("is a directory"), tr("a configuration file")};
      case SpecialFile:
        return {tr("is a %1, not a regular file").arg(FileType()), tr("a configuration file")};
      case TooLarge:
        return {tr("is larger than 1 MiB"),
                tr("at most 1 MiB (a configuration takes a few hundred bytes)")};
      case Utf16:
        return {tr("is UTF-16 text (it starts with the byte-order mark %1)")
                    .arg(Shown(IssuePart::Mark)),
                tr("UTF-8 or ASCII text; save it in that encoding")};
      case NulByte:
        return {tr("holds a NUL byte: UTF-16 text or binary data"), TextForm()};
      case ControlByte:
        return {tr("holds the control byte %1: binary data, not text").arg(Shown(IssuePart::Byte)),
                TextForm()};
      case NoConfiguration:
        return {tr("holds no configuration: no [CORVANE] line and no keys"), SectionForm()};
      case NoSection:
        return {tr("has no [CORVANE] line before its keys"), SectionForm()};
      case KeyBeforeSection:
        return {tr("%1 stands before the [CORVANE] line").arg(Shown(IssuePart::Key)),
                SectionForm()};
      case EmptySection:
        return {tr("the [CORVANE] section holds no keys"), SectionForm()};
      case UnknownSection:
        return {tr("unknown section %1").arg(Shown(IssuePart::Text)), tr("[CORVANE] only")};
      case SecondSection:
        return {tr("a second [CORVANE] section (the first is on line %1)")
                    .arg(Shown(IssuePart::FirstLine)),
                tr("one section; a file read from several ports holds one per port")};
      case MoreLinesRefused:
        return {tr("%1 more lines refused").arg(Shown(IssuePart::Count)), {}};
      case NotKeyValue:
        return {tr("expected Key=Value, not %1").arg(Shown(IssuePart::Text)), SectionForm()};
      case UnknownKey:
        return {tr("unknown key %1").arg(Shown(IssuePart::Key)),
                Shown(IssuePart::NearestKey).isEmpty()
                    ? tr("a key of the record, such as CanBaudrate or TranSpace")
                    : Shown(IssuePart::NearestKey)};
      case DuplicateKey:
        return {tr("duplicate key %1 (first on line %2)")
                    .arg(Shown(IssuePart::Key), Shown(IssuePart::FirstLine)),
                tr("each key once")};
      case NotInteger:
        return {tr("%1 is not an integer: %2").arg(Shown(IssuePart::Key), Shown(IssuePart::Value)),
                tr("a decimal number such as 2")};
      case HexQuoted:
        return {tr("%1=%2: quotes are not part of the value")
                        .arg(Shown(IssuePart::Key), Shown(IssuePart::Value)) +
                    Held(),
                HexExamples(Shown(IssuePart::FieldBytes))};
      case HexWith0x:
        return {tr("%1=%2: the value is hexadecimal without 0x")
                        .arg(Shown(IssuePart::Key), Shown(IssuePart::Value)) +
                    Held(),
                HexExamples(Shown(IssuePart::FieldBytes))};
      case NotHex:
        return {(Shown(IssuePart::FieldBytes) == QLatin1String("1")
                     ? tr("%1=%2 is not a one-byte hexadecimal value")
                           .arg(Shown(IssuePart::Key), Shown(IssuePart::Value))
                 : Shown(IssuePart::FieldBytes) == QLatin1String("2")
                     ? tr("%1=%2 is not a two-byte hexadecimal value")
                           .arg(Shown(IssuePart::Key), Shown(IssuePart::Value))
                     : tr("%1=%2 is not a four-byte hexadecimal value")
                           .arg(Shown(IssuePart::Key), Shown(IssuePart::Value))) +
                    Held(),
                HexExamples(Shown(IssuePart::FieldBytes))};
      case PresetPairDiffers:
        return {tr("CanBTR0=%1 and CanBTR1=%2 are not the pair of %3, the preset %4 (%5 %6); "
                   "both are sent as they stand")
                    .arg(Shown(IssuePart::Btr0), Shown(IssuePart::Btr1), Shown(IssuePart::Setting),
                         Shown(IssuePart::PresetText), Shown(IssuePart::PresetBtr0),
                         Shown(IssuePart::PresetBtr1)),
                tr("CanBaudrate=0 (Custom) with a pair of your own, or the preset's pair")};
      case PresetPairReplaced:
        return {tr("CanBTR0=%1 and CanBTR1=%2 (%3) are not the pair of %4, the preset %5 (%6 %7, "
                   "%8); the pages show the preset's pair; choose Custom to keep %1 %2")
                    .arg(Shown(IssuePart::Btr0), Shown(IssuePart::Btr1), Shown(IssuePart::BitRate),
                         Shown(IssuePart::Setting), Shown(IssuePart::PresetText),
                         Shown(IssuePart::PresetBtr0), Shown(IssuePart::PresetBtr1),
                         Shown(IssuePart::PresetBitRate)),
                {}};
      case WholeNotSentDiffers:
        return {
            tr("%1 is not sent in dual-filter mode (CanFiterMode=0) and differs from the "
               "halves the converter gets, %2 and %3")
                .arg(Shown(IssuePart::Setting), Shown(IssuePart::Left), Shown(IssuePart::Right)),
            tr("%1 and %2, or CanFiterMode=1 for one filter")
                .arg(Shown(IssuePart::LeftKey), Shown(IssuePart::RightKey))};
      case HalvesNotSentDiffer:
        return {tr("%1 and %2 are not sent in single-filter mode (CanFiterMode=%3) and differ "
                   "from %4, which the converter gets")
                    .arg(Shown(IssuePart::Left), Shown(IssuePart::Right),
                         Shown(IssuePart::FilterMode), Shown(IssuePart::Setting)),
                tr("%1, or CanFiterMode=0 for two filters").arg(Shown(IssuePart::WholeKey))};
      case FilterModeSwitch:
        return {(IsSet(IssuePart::Value)
                     ? tr("CanFiterMode=%1 switches to single-filter mode, but the file "
                          "leaves %2 as they were, written for the other layout")
                     : tr("CanFiterMode=%1 switches to dual-filter mode, but the file leaves "
                          "%2 as they were, written for the other layout"))
                    .arg(Shown(IssuePart::Value), Shown(IssuePart::Kept)),
                tr("the code and mask keys of the new layout in the file")};
      case FrameTypeSwitch:
        return {(IsSet(IssuePart::Value)
                     ? tr("CanFrameType=%1 switches the halves to identifier bits 28 to 13, "
                          "but the file leaves %2 as they were, written for the other layout")
                     : tr("CanFrameType=%1 switches the halves to 11-bit identifiers, but the "
                          "file leaves %2 as they were, written for the other layout"))
                    .arg(Shown(IssuePart::Value), Shown(IssuePart::Kept)),
                tr("the code and mask keys of the new layout in the file")};
      case WiderThanIdentifier:
        return {tr("%1 is wider than %2").arg(Shown(IssuePart::Setting), Identifier()) + Held(),
                tr("at most %1").arg(Shown(IssuePart::Widest))};
      case MaskAboveIdentifier:
        return {
            tr("%1 sets mask bits above %2").arg(Shown(IssuePart::Setting), Identifier()) + Held(),
            tr("at most %1, or all bits set (%2)")
                .arg(Shown(IssuePart::Widest), Shown(IssuePart::AllBits))};
      case OutsideList:
        return {tr("%1 is outside its list (0 to %2)")
                        .arg(Shown(IssuePart::Setting), Shown(IssuePart::LastIndex)) +
                    Held(),
                tr("0 to %1").arg(Shown(IssuePart::LastIndex))};
      case WiderThanByte:
        return {tr("%1 does not fit its byte").arg(Shown(IssuePart::Setting)) + Held(),
                tr("0 to 255")};
      case Other:
        break;
    }
    return {QString::fromStdString(m_issue.message), QString::fromStdString(m_issue.expected)};
  }

  const ConfigIssue& m_issue;
};

}  // namespace

QString ConfigIssueText(const QString& fileName, const ConfigIssue& issue) {
  return ConfigIssueWords(issue).Text(fileName);
}

QString ConfigIssueFinding(const ConfigIssue& issue) {
  return ConfigIssueWords(issue).Finding();
}

}  // namespace corvane
