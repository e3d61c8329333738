// The bit rate shown is the timing sent: wherever the pages become
// editable, and in what Save writes, a bit rate other than Custom comes
// with its own register pair, even where the profile or a file held
// another. The converter is a simulator on a real pseudo-terminal.
#include <gtest/gtest.h>

#include "windowtesting.h"

namespace corvane::test {
namespace {

class PresetPairTest : public WindowFixture, public testing::WithParamInterface<Build> {
 protected:
  void SetUp() override { QDir().mkpath(dir.filePath(QStringLiteral("files"))); }

  QString Plant(const char* name, const QByteArray& contents) const {
    const QString path = dir.filePath(QStringLiteral("files/") + QLatin1String(name));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(contents) != contents.size())
      ADD_FAILURE() << "cannot plant " << path.toStdString();
    return path;
  }
  static QByteArray FileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }
  void OpenFile(const QString& path) {
    fileDialogs.answers.push_back(path);
    sheet->OnOpenConfig();
  }
  void SaveFile(const QString& path) {
    fileDialogs.answers.push_back(path);
    sheet->OnSaveConfig();
  }
  QString Pair() const {
    return Field(sheet->CanPage(), "btr0Edit").text() + QLatin1Char(' ') +
           Field(sheet->CanPage(), "btr1Edit").text();
  }
  // Block bytes 4 to 6 of the last write request: bit rate, BTR0, BTR1.
  std::string WrittenTiming() const {
    const std::vector<std::string> writes = WriteRequests(sim.Stderr());
    if (writes.empty()) return "no write";
    return writes.back().substr(12 + 4 * 3, 3 * 3 - 1);
  }
};

// A first start shows the profile's pair (the factory 00 14) greyed under
// 250 K; Save writes the preset's own 01 1C and the page shows it. That
// file, opened and written, sends 250 K with 01 1C.
TEST_P(PresetPairTest, AFirstStartSavesAndSendsThePresetsPair) {
  StartConverter({"--model", "A"});
  Open(GetParam());
  EXPECT_EQ(Pair(), QStringLiteral("00 14"));
  const QString saved = dir.filePath(QStringLiteral("files/first.ini"));
  SaveFile(saved);
  EXPECT_TRUE(boxes.texts.empty());
  const QByteArray text = FileBytes(saved);
  for (const char* line : {"\nCanBaudrate=10\n", "\nCanBTR0=01\n", "\nCanBTR1=1C\n"})
    EXPECT_TRUE(text.contains(line)) << line << "\n" << text.data();
  EXPECT_EQ(Pair(), QStringLiteral("01 1C"));
  EXPECT_FALSE(sheet->HasUnwrittenChanges());

  OpenFile(saved);
  EXPECT_TRUE(boxes.texts.empty()) << boxes.texts.front().toStdString();
  Connect();
  ASSERT_TRUE(sheet->Port().IsOpen());
  Click(sheet->WriteButton());
  EXPECT_TRUE(boxes.questions.empty());
  ASSERT_EQ(boxes.texts.size(), 1u);
  EXPECT_EQ(WrittenTiming(), "0A 01 1C");
}

// A file that leaves the pair to the pages: they become editable with the
// preset's pair, not the greyed profile's, and nothing asks about it.
TEST_P(PresetPairTest, AFileWithoutAPairShowsThePresetsPair) {
  Open(GetParam());
  ASSERT_EQ(Pair(), QStringLiteral("00 14"));
  OpenFile(Plant("gap.ini", "[CORVANE]\nTranSpace=5\n"));
  EXPECT_TRUE(boxes.texts.empty()) << boxes.texts.front().toStdString();
  EXPECT_TRUE(sheet->CanPage().IsPageEnabled());
  EXPECT_EQ(Pair(), QStringLiteral("01 1C"));
  EXPECT_FALSE(sheet->HasUnwrittenChanges());

  // Undone: the values from before, now on editable pages, with the
  // preset's pair all the same.
  sheet->OnUndo();
  EXPECT_TRUE(sheet->CanPage().IsPageEnabled());
  EXPECT_EQ(Field(sheet->TranPage(), "intervalEdit").text(), QStringLiteral("2"));
  EXPECT_EQ(Pair(), QStringLiteral("01 1C"));
}

// A file whose pair contradicts its preset opens with the preset's pair and
// one warning line naming both pairs and their bit rates; Connect and
// Write send the preset's pair.
TEST_P(PresetPairTest, AContradictingFileOpensWithThePresetsPair) {
  StartConverter({"--model", "A"});
  Open(GetParam());
  const QString path = Plant("fast.ini", "[CORVANE]\nCanBaudrate=10\nCanBTR0=00\nCanBTR1=14\n");
  OpenFile(path);
  ASSERT_EQ(boxes.texts.size(), 1u);
  const QStringList lines = boxes.texts[0].split(QLatin1Char('\n'));
  ASSERT_EQ(lines.size(), 2) << boxes.texts[0].toStdString();
  EXPECT_EQ(lines[1].toStdString(),
            (GetParam() == Build::English
                 ? path + QStringLiteral(":4: CanBTR0=00 and CanBTR1=14 (1000 kbit/s) are not the "
                                         "pair of CanBaudrate=10, the preset 250 K (01 1C, 250 "
                                         "kbit/s); the pages show the preset's pair; choose "
                                         "Custom to keep 00 14")
                 : path + QStringLiteral(" 第 4 行：CanBTR0=00 和 CanBTR1=14（1000 kbit/s）不是 "
                                         "CanBaudrate=10 即预设 250 K 的一对值（01 1C，250 "
                                         "kbit/s）；页面显示预设的一对值；如要保留 00 14，请选择"
                                         "“自定义”"))
                .toStdString());
  EXPECT_EQ(Pair(), QStringLiteral("01 1C"));
  Connect();
  ASSERT_TRUE(sheet->Port().IsOpen());
  EXPECT_EQ(Pair(), QStringLiteral("01 1C"));
  Click(sheet->WriteButton());
  EXPECT_TRUE(boxes.questions.empty());
  EXPECT_EQ(WrittenTiming(), "0A 01 1C");
}

INSTANTIATE_TEST_SUITE_P(Builds, PresetPairTest, testing::Values(Build::English, Build::Chinese),
                         BuildName);

}  // namespace
}  // namespace corvane::test
