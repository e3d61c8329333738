/*
 * Checks two INI helpers against what QSettings reads back. EncodeIniText must turn any text, even
 * one the INI dialect treats specially, into a value that QSettings reads as the same QString
 * without disturbing the keys around it, and it must leave ordinary values unquoted.
 * SpliceIniSection gets an old file, a section name, the keys that section owns and the new lines,
 * and must return the exact bytes of the rewritten file. Every suite runs over a const table, so a
 * new case is just a new row.
 */
#include "inifile.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QVariant>
#include <string>
#include <string_view>
#include <vector>

namespace corvane {
namespace {

using namespace std::string_literals;

// Texts that the INI dialect gives a meaning of its own or would trim.
const std::vector<std::string> kAwkwardTexts = {
    "",
    " ",
    "  1C",
    "1C  ",
    " 00 00 ",
    "00,00",
    "a, b, c",
    ",",
    "a;b",
    ";comment",
    "x=y",
    "=",
    "\"quoted\"",
    "\"",
    "back\\slash",
    "\\x41",
    "\\",
    "C:\\dir\\",
    "配置 中文",
    "Ümlaut é",
    "\xe3\x80\x80wide blank\xe3\x80\x80",
    "@Invalid()",
    "@ByteArray(x)",
    "@@",
    "@",
    "a@b",
    "#hash",
    "[CORVANE]",
    "tab\there",
    "line\nbreak\r\n",
    "\x01"
    "A",
    "\x1f"
    "f0",
    "nul\0"
    "1"s,
    "\x7f",
    "%41%",
    "00 00 00 00",
};

class EncodeIniTextTest : public ::testing::TestWithParam<std::size_t> {};

// QSettings is the reader that matters, so it decides what comes back.
TEST_P(EncodeIniTextTest, QSettingsReadsTheTextBack) {
  const std::string& text = kAwkwardTexts[GetParam()];
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString path = dir.filePath(QStringLiteral("case.conf"));
  {
    // The inner scope closes the QFile so the bytes are on disk before QSettings opens the same
    // path.
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The value sits between two plain keys of one section so a later check can catch an encoding
    // that spills over into its neighbours.
    file.write("[S]\nbefore=1\nk=" + EncodeIniText(text) + "\nafter=2\n");
  }
  const QSettings settings(path, QSettings::IniFormat);
  const QVariant value = settings.value(QStringLiteral("S/k"));
  // Checking the type matters: an unquoted comma would make QSettings return a QStringList, and
  // "@Invalid()" an invalid QVariant, so only a QString counts as the text read back.
  EXPECT_EQ(value.typeId(), QMetaType::QString) << "encoded as " << EncodeIniText(text).data();
  EXPECT_EQ(value.toString().toStdString(), text) << "encoded as " << EncodeIniText(text).data();
  // The neighbours are not swallowed by an unbalanced quote or escape.
  EXPECT_EQ(settings.value(QStringLiteral("S/before")).toString(), QStringLiteral("1"));
  EXPECT_EQ(settings.value(QStringLiteral("S/after")).toString(), QStringLiteral("2"));
}

// The range runs from 0 to size minus one, so a row added to kAwkwardTexts becomes a test on its
// own.
INSTANTIATE_TEST_SUITE_P(AwkwardTexts, EncodeIniTextTest,
                         ::testing::Range<std::size_t>(0, kAwkwardTexts.size()));

// Ordinary values stay readable in the file.
TEST(EncodeIniText, PlainTextsStayPlain) {
  struct Case {
    std::string_view text;
    const char* encoded;
  };
  // A bare text stays bare when QSettings reads it back unchanged; a comma or a leading blank
  // forces quotes, and a leading @ is doubled.
  const Case cases[] = {
      {"00 00 00 00", "00 00 00 00"},
      {"1C", "1C"},
      {"", ""},
      {"/dev/ttyUSB0", "/dev/ttyUSB0"},
      {"配置", "配置"},
      {"00,00", "\"00,00\""},
      {" 1C", "\" 1C\""},
      {"@x", "@@x"},
  };
  for (const Case& c : cases) EXPECT_EQ(EncodeIniText(c.text), QByteArray(c.encoded)) << c.text;
}

// name becomes the gtest name and must be a valid identifier; keys are the entries the section
// owns, lines the text that replaces them, expected the whole file afterwards.
struct SpliceCase {
  const char* name;
  const char* text;
  const char* section;
  std::vector<QByteArrayView> keys;
  const char* lines;
  const char* expected;
};

// Our keys match only inside the named section, whose name is case-sensitive, with blanks and
// carriage returns ignored around a key. The new lines take the place of the first old key, and
// every other old key goes, even in a repeated section. A missing section is added after a blank
// line, a byte-order mark stays in front, and a missing final newline is added, even when the
// lines are empty and the section is missing.
const SpliceCase kSpliceCases[] = {
    {"EmptyFileGetsTheSection", "", "CORVANE", {"A", "B"}, "A=1\nB=2\n", "[CORVANE]\nA=1\nB=2\n"},
    {"MissingSectionIsAppendedAfterABlankLine",
     "[Ports]\nCOM1=/dev/x\n",
     "CORVANE",
     {"A"},
     "A=1\n",
     "[Ports]\nCOM1=/dev/x\n\n[CORVANE]\nA=1\n"},
    {"MissingFinalNewlineIsAdded",
     "[Ports]\nCOM1=/dev/x",
     "CORVANE",
     {"A"},
     "A=1\n",
     "[Ports]\nCOM1=/dev/x\n\n[CORVANE]\nA=1\n"},
    {"KeysBeforeAnySectionStay", "top=1\n", "CORVANE", {"A"}, "A=1\n", "top=1\n\n[CORVANE]\nA=1\n"},
    {"NewLinesTakeThePlaceOfTheFirstOldOne",
     "[CORVANE]\nX=keep\nB=old\n; note\nA=old\n\n[Ports]\nCOM1=/dev/x\n",
     "CORVANE",
     {"A", "B"},
     "A=1\nB=2\n",
     "[CORVANE]\nX=keep\nA=1\nB=2\n; note\n\n[Ports]\nCOM1=/dev/x\n"},
    {"NewKeysFollowTheSectionsLastLine",
     "[CORVANE]\nX=keep\n\n\n[Ports]\nCOM1=a\n",
     "CORVANE",
     {"A"},
     "A=1\n",
     "[CORVANE]\nX=keep\nA=1\n\n\n[Ports]\nCOM1=a\n"},
    {"EmptySectionAtEndOfFile", "[CORVANE]", "CORVANE", {"A"}, "A=1\n", "[CORVANE]\nA=1\n"},
    {"KeyMatchIgnoresBlanksAndCarriageReturns",
     "[CORVANE]\r\n  A = old\r\nX=1\r\n",
     "CORVANE",
     {"A"},
     "A=1\n",
     "[CORVANE]\r\nA=1\nX=1\r\n"},
    {"SameKeyElsewhereIsNotOurs",
     "[Other]\nA=x\n[CORVANE]\nA=y\n",
     "CORVANE",
     {"A"},
     "A=1\n",
     "[Other]\nA=x\n[CORVANE]\nA=1\n"},
    {"LongerKeyIsNotOurs",
     "[CORVANE]\nAB=x\n",
     "CORVANE",
     {"A"},
     "A=1\n",
     "[CORVANE]\nAB=x\nA=1\n"},
    {"CommentedOutKeysStay",
     "[CORVANE]\n;A=old\n#A=old\n",
     "CORVANE",
     {"A"},
     "A=1\n",
     "[CORVANE]\n;A=old\n#A=old\nA=1\n"},
    {"SectionNameIsCaseSensitive",
     "[corvane]\nA=x\n",
     "CORVANE",
     {"A"},
     "A=1\n",
     "[corvane]\nA=x\n\n[CORVANE]\nA=1\n"},
    {"SecondCopyOfTheSectionLosesOurKeys",
     "[CORVANE]\nA=1\n[Ports]\n[CORVANE]\nA=2\nZ=3\n",
     "CORVANE",
     {"A"},
     "A=9\n",
     "[CORVANE]\nA=9\n[Ports]\n[CORVANE]\nZ=3\n"},
    {"ByteOrderMarkStaysAndHidesNoHeader",
     "\xEF\xBB\xBF[CORVANE]\nA=old\n",
     "CORVANE",
     {"A"},
     "A=1\n",
     "\xEF\xBB\xBF[CORVANE]\nA=1\n"},
    {"ByteOrderMarkBeforeAnotherSection",
     "\xEF\xBB\xBF[Ports]\nCOM1=a\n",
     "CORVANE",
     {"A"},
     "A=1\n",
     "\xEF\xBB\xBF[Ports]\nCOM1=a\n\n[CORVANE]\nA=1\n"},
    {"ByteOrderMarkAlone",
     "\xEF\xBB\xBF",
     "CORVANE",
     {"A"},
     "A=1\n",
     "\xEF\xBB\xBF[CORVANE]\nA=1\n"},
    {"RemovalOnly", "[Ports]\nCOM1=a\nCOM2=b\n", "Ports", {"COM1"}, "", "[Ports]\nCOM2=b\n"},
    {"RemovalFromMissingSectionChangesNothing",
     "[CORVANE]\nA=1",
     "Ports",
     {"COM1"},
     "",
     "[CORVANE]\nA=1\n"},
};

class SpliceIniSectionTest : public ::testing::TestWithParam<SpliceCase> {};

TEST_P(SpliceIniSectionTest, RewritesOnlyTheSection) {
  const SpliceCase& c = GetParam();
  // The whole file comes back, so the comparison covers line endings and blank lines too.
  EXPECT_EQ(SpliceIniSection(c.text, c.section, c.keys, c.lines), QByteArray(c.expected));
}

// Test names come from each row's name field, so two rows with the same name would stop the suite
// from registering.
INSTANTIATE_TEST_SUITE_P(Cases, SpliceIniSectionTest, ::testing::ValuesIn(kSpliceCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace corvane
