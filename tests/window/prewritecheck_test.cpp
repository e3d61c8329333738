// Before a Write, values the converter would not hold as the pages show
// them are listed in a box, field by field, with the value shown and what
// the converter would hold: Cancel (the default) sends nothing, Write
// anyway sends them, and the simulator then holds exactly what the box
// said. One table of cases, in both builds.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <functional>
#include <tuple>

#include "configfields.h"
#include "windowtesting.h"

namespace corvane::test {
namespace {

// Picks entry `index` with the keyboard, so the list reports a user choice
// and the page's rules run.
void Choose(QComboBox& list, int index) {
  list.setCurrentIndex(index == 0 ? 1 : index - 1);
  QTest::keyClick(&list, index == 0 ? Qt::Key_Up : Qt::Key_Down);
  ASSERT_EQ(list.currentIndex(), index);
}

// Replaces the text of `field` by typing `text` over it.
void Type(QLineEdit& field, const QString& text) {
  field.setFocus(Qt::OtherFocusReason);
  field.selectAll();
  QTest::keyClicks(&field, text);
  ASSERT_EQ(field.text(), text) << field.objectName().toStdString();
}

// What the box says of one field, and what the converter holds afterwards.
struct Finding {
  const char* key;
  const char* line;   // the English line, field name first
  const char* shown;  // the K=V of the value shown, in either build
  const char* held;   // what the converter holds of it, as the box says
};

struct PreWriteCase {
  const char* name;
  // What the simulator holds before; the window reads it first.
  std::function<void(ConverterConfig&)> converter;
  // The technician's edits on the pages.
  std::function<void(CCORVANESheet&)> edit;
  std::vector<Finding> findings;  // in the box's order; none: no box
};

void PrintTo(const PreWriteCase& c, std::ostream* out) {
  *out << c.name;
}

const PreWriteCase kCases[] = {
    {"IntervalWiderThanItsByte",
     {},
     [](CCORVANESheet& sheet) {
       Choose(Child<QComboBox>(sheet.TranPage(), "modeList"), 1);
       Type(Child<QLineEdit>(sheet.TranPage(), "intervalEdit"), QStringLiteral("300"));
     },
     {{"TranSpace",
       "Conversion – Interval between two frames: TranSpace=300 does not fit its byte; the "
       "converter will hold 44; expected 0 to 255",
       "TranSpace=300", "44"}}},
    {"DualFilterCodeAboveStandardIdentifiers",
     {},
     [](CCORVANESheet& sheet) {
       Choose(Child<QComboBox>(sheet.CanPage(), "filterModeList"), 0);
       Type(Child<QLineEdit>(sheet.CanPage(), "acptCodeLeftEdit"), QStringLiteral("8C 01"));
       Type(Child<QLineEdit>(sheet.CanPage(), "acptCodeRightEdit"), QStringLiteral("46 0F"));
     },
     {{"CanAcptCodeRight",
       "CAN – Filter 1 Acceptance Code: CanAcptCodeRight=46 0F is wider than a standard-frame "
       "identifier (11 bits); the converter will hold 06 0F; expected at most 07 FF",
       "CanAcptCodeRight=46 0F", "06 0F"},
      {"CanAcptCodeLeft",
       "CAN – Filter 2 Acceptance Code: CanAcptCodeLeft=8C 01 is wider than a standard-frame "
       "identifier (11 bits); the converter will hold 04 01; expected at most 07 FF",
       "CanAcptCodeLeft=8C 01", "04 01"}}},
    {"IdentifierAndMaskAboveStandardIdentifiers",
     {},
     [](CCORVANESheet& sheet) {
       Type(Child<QLineEdit>(sheet.CanPage(), "idEdit"), QStringLiteral("00 00 08 00"));
       Type(Child<QLineEdit>(sheet.CanPage(), "acptMaskEdit"), QStringLiteral("00 00 F7 FF"));
     },
     {{"CanAcptMask",
       "CAN – Acceptance Mask: CanAcptMask=00 00 F7 FF sets mask bits above a standard-frame "
       "identifier (11 bits); the converter will hold 00 00 07 FF; expected at most 00 00 07 FF, "
       "or all bits set (FF FF FF FF)",
       "CanAcptMask=00 00 F7 FF", "00 00 07 FF"},
      {"CanID",
       "CAN – Identifier(Tx): CanID=00 00 08 00 is wider than a standard-frame identifier (11 "
       "bits); the converter will hold 00 00 00 00; expected at most 00 00 07 FF",
       "CanID=00 00 08 00", "00 00 00 00"}}},
    {"ShortIdentifierReadOtherwiseThanMeant",
     [](ConverterConfig& c) { c.CanFrameType = 1; },
     [](CCORVANESheet& sheet) {
       Type(Child<QLineEdit>(sheet.CanPage(), "idEdit"), QStringLiteral("123"));
     },
     {{"CanID",
       "CAN – Identifier(Tx): CanID=123 is not a four-byte hexadecimal value; the converter will "
       "hold 12 03 00 00; expected 00 00 01 23, 0000 0123 or 00000123",
       "CanID=123", "12 03 00 00"}}},
    {"PresetWithAnotherPairFromTheConverter",
     [](ConverterConfig& c) {
       c.CanBTR0 = "00";
       c.CanBTR1 = "14";
     },
     [](CCORVANESheet&) {},
     {{"CanBaudrate",
       "CAN – Baudrate: CanBTR0=00 and CanBTR1=14 are not the pair of CanBaudrate=10, the "
       "preset 250 K (01 1C); both are sent as they stand; expected CanBaudrate=0 (Custom) with "
       "a pair of your own, or the preset's pair",
       "CanBTR0=00", "10"}}},
    {"EveryValueFits",
     [](ConverterConfig& c) { c.CanFrameType = 1; },
     [](CCORVANESheet& sheet) {
       Type(Child<QLineEdit>(sheet.CanPage(), "idEdit"), QStringLiteral("1f ff ff ff"));
       Choose(Child<QComboBox>(sheet.TranPage(), "modeList"), 1);
       Type(Child<QLineEdit>(sheet.TranPage(), "intervalEdit"), QStringLiteral("255"));
     },
     {}},
};

class PreWriteCheckTest : public WindowFixture,
                          public testing::WithParamInterface<std::tuple<Build, PreWriteCase>> {
 protected:
  Build TestBuild() const { return std::get<0>(GetParam()); }
  const PreWriteCase& Case() const { return std::get<1>(GetParam()); }
  bool Zh() const { return TestBuild() == Build::Chinese; }

  // The value of `key` as the pages show it, in the form the box names it.
  std::string ShownValue(std::string_view key) {
    const ConverterConfig shown = Shown();
    return IsHexField(key) ? TextFieldOf(shown, key) : std::to_string(IntFieldOf(shown, key));
  }
};

TEST_P(PreWriteCheckTest, CancelSendsNothingWriteAnywaySendsWhatTheBoxSaid) {
  ConverterConfig converter = FactoryConfig(Build::English);
  if (Case().converter) Case().converter(converter);
  StartConverter({"--model", "A", "--block", BlockHex(converter)});
  Open(TestBuild());
  Connect();
  ASSERT_TRUE(sheet->Port().IsOpen());
  Click(sheet->ReadButton());
  ASSERT_EQ(boxes.texts.size(), 1u);
  boxes.texts.clear();
  Case().edit(*sheet);
  const ConverterConfig edited = Shown();

  if (Case().findings.empty()) {
    Click(sheet->WriteButton());
    EXPECT_TRUE(boxes.questions.empty()) << boxes.questions.front().text.toStdString();
    EXPECT_EQ(Requests(kWriteRequestTrace), 1);
    Click(sheet->ReadButton());
    EXPECT_EQ(Shown().CanID, "1F FF FF FF");
    EXPECT_EQ(Shown().TranSpace, 255);
    return;
  }

  // Cancel: nothing sent, no result box, the pages as they were.
  boxes.answers = {Answer::Cancel};
  Click(sheet->WriteButton());
  ASSERT_EQ(boxes.questions.size(), 1u);
  const Question& asked = boxes.questions[0];
  EXPECT_EQ(asked.caption, Zh() ? QStringLiteral("配置") : QStringLiteral("Configration"));
  EXPECT_EQ(asked.keepButton,
            Zh() ? QStringLiteral("仍然写入(&W)") : QStringLiteral("&Write anyway"));
  EXPECT_EQ(asked.cancelButton, Zh() ? QStringLiteral("取消") : QStringLiteral("Cancel"));
  EXPECT_TRUE(asked.discardButton.isEmpty());
  EXPECT_EQ(asked.defaultAnswer, Answer::Cancel);
  const QStringList lines = asked.text.split(QLatin1Char('\n'));
  ASSERT_EQ(lines.size(), static_cast<qsizetype>(Case().findings.size()) + 2)
      << asked.text.toStdString();
  EXPECT_EQ(lines.front(), Zh() ? QStringLiteral("转换器无法按页面所示保存以下参数：")
                                : QStringLiteral("The converter cannot hold these values as the "
                                                 "pages show them:"));
  EXPECT_EQ(lines.back(),
            Zh() ? QStringLiteral("仍然写入吗？") : QStringLiteral("Write them anyway?"));
  for (std::size_t i = 0; i < Case().findings.size(); ++i) {
    const Finding& f = Case().findings[i];
    const QString line = lines[static_cast<qsizetype>(i) + 1];
    if (Zh()) {
      EXPECT_TRUE(line.contains(QLatin1String(f.shown))) << line.toStdString();
      EXPECT_FALSE(line.contains(QLatin1String(" the "))) << line.toStdString();
    } else {
      EXPECT_EQ(line.toStdString(), f.line);
    }
  }
  EXPECT_TRUE(boxes.texts.empty());
  EXPECT_EQ(Requests(kWriteRequestTrace), 0);
  EXPECT_EQ(Shown(), edited);

  // Write anyway: sent, and the converter holds what the box said.
  boxes.answers = {Answer::Keep};
  Click(sheet->WriteButton());
  EXPECT_EQ(boxes.questions.size(), 2u);
  ASSERT_EQ(boxes.texts.size(), 1u);
  EXPECT_EQ(boxes.texts[0], Zh() ? QStringLiteral("写配置成功！")
                                 : QStringLiteral("Write Configration Successfully!"));
  EXPECT_EQ(Requests(kWriteRequestTrace), 1);
  Click(sheet->ReadButton());
  ASSERT_EQ(boxes.texts.size(), 2u);
  EXPECT_EQ(boxes.texts[1], ReadSucceeded(TestBuild()));
  for (const Finding& f : Case().findings)
    EXPECT_EQ(ShownValue(f.key), f.held) << f.key << " read back from the converter";
}

INSTANTIATE_TEST_SUITE_P(
    Table, PreWriteCheckTest,
    testing::Combine(testing::Values(Build::English, Build::Chinese), testing::ValuesIn(kCases)),
    [](const testing::TestParamInfo<std::tuple<Build, PreWriteCase>>& info) {
      return BuildName({std::get<0>(info.param), info.index}) + "_" + std::get<1>(info.param).name;
    });

// Closing with unwritten changes and answering Write runs the same check:
// Cancel in its box keeps the window open and sends nothing.
using PreWriteOnCloseTest = WindowFixture;
TEST_F(PreWriteOnCloseTest, TheCloseQuestionsWriteAsksAsWell) {
  StartConverter({"--model", "A"});
  Open(Build::English);
  Connect();
  ASSERT_TRUE(sheet->Port().IsOpen());
  Choose(List(sheet->TranPage(), "modeList"), 1);
  Type(Field(sheet->TranPage(), "intervalEdit"), QStringLiteral("300"));
  boxes.answers = {Answer::Keep, Answer::Cancel};
  sheet->close();
  ASSERT_EQ(boxes.questions.size(), 2u);
  EXPECT_TRUE(boxes.questions[1].text.contains(QLatin1String("TranSpace=300")));
  EXPECT_TRUE(sheet->isVisible());
  EXPECT_EQ(Requests(kWriteRequestTrace), 0);
}

}  // namespace
}  // namespace corvane::test
