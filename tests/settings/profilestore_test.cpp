/*
 * Tests ProfileStore, which saves a ConverterConfig as 27 keys in the [CORVANE] section of the
 * settings file and loads it back. Each load starts from Sentinel, so a field the loader neither
 * read nor defaulted shows; WithStoredDefaults gives what missing keys yield, and DistinctStored
 * gives a record where every field differs from that. The tests check that bytes outside the
 * profile's keys survive a save, that an older profile gets the custom-mask flag and halves from
 * its whole code and mask, that malformed values count as missing, and that unreadable or
 * unwritable paths fail with a reason.
 */
#include "profilestore.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <QDir>
#include <QSettings>
#include <QtGlobal>
#include <csignal>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "filesizelimit.h"
#include "portmap.h"
#include "settingsfiletest.h"

namespace corvane {
namespace {

// A record whose every field differs from both the Initial and the default
// values, so that a field that is loaded, or left alone, shows.
ConverterConfig Sentinel() {
  ConverterConfig c;
  // Integers run from 81 to 99 and texts start with "s"; none of them is a default value.
  c.SerialBaudrate = 91;
  c.SerialParity = 92;
  c.SerialDataBit = 93;
  c.SerialStopBit = 94;
  c.SerialFlowCtrl = 95;
  c.CanBaudrate = 96;
  c.CanBTR0 = "s0";
  c.CanBTR1 = "s1";
  c.CanFrameType = 97;
  c.CanFiterMode = 98;
  c.CanCustomMask = 99;
  c.CanID = "sid";
  c.CanAcptCode = "scode";
  c.CanAcptCodeLeft = "sL";
  c.CanAcptCodeRight = "sR";
  c.CanAcptMask = "smask";
  c.CanAcptMaskLeft = "smL";
  c.CanAcptMaskRight = "smR";
  c.TranMode = 81;
  c.TranDir = 82;
  c.TranSpace = 83;
  c.TranInfo = 84;
  c.TranID = 85;
  c.TranIdBase = 86;
  c.TranLength = 87;
  c.DeviceType = 88;
  c.ConfigPort = 89;
  return c;
}

// `base` with every field at the value a missing profile gives: the
// factory values, the custom mask on and the halves of the whole code and
// mask.
ConverterConfig WithStoredDefaults(ConverterConfig c) {
  // All 27 fields are overwritten, so the result is the same for any input. The halves split the
  // whole defaults: "00 00 00 00" into "00 00" twice and "FF FF FF FF" into "FF FF" twice.
  c.CanBaudrate = 10;
  c.CanBTR0 = "00";
  c.CanBTR1 = "14";
  c.CanFrameType = 0;
  c.CanFiterMode = 1;
  c.CanID = "00 00 00 00";
  c.CanAcptCode = "00 00 00 00";
  c.CanAcptMask = "FF FF FF FF";
  c.SerialBaudrate = 4;
  c.SerialParity = 0;
  c.SerialDataBit = 3;
  c.SerialStopBit = 0;
  c.SerialFlowCtrl = 2;
  c.TranMode = 0;
  c.TranDir = 0;
  c.TranSpace = 2;
  c.TranID = 0;
  c.TranInfo = 0;
  c.TranIdBase = 0;
  c.TranLength = 1;
  c.DeviceType = 0;
  c.ConfigPort = 0;
  c.CanCustomMask = 1;
  c.CanAcptCodeLeft = "00 00";
  c.CanAcptCodeRight = "00 00";
  c.CanAcptMaskLeft = "FF FF";
  c.CanAcptMaskRight = "FF FF";
  return c;
}

// Every stored field at a value of its own, none at its default.
ConverterConfig DistinctStored() {
  // Starts from Sentinel, then overwrites all 27 fields, so no sentinel value is left.
  ConverterConfig c = Sentinel();
  c.CanBaudrate = 0;
  c.CanBTR0 = "bf";
  c.CanBTR1 = "F";
  c.CanFrameType = 1;
  c.CanFiterMode = 0;
  c.CanID = "12 34 56 78";
  c.CanAcptCode = "9A BC DE F0";
  c.CanAcptMask = "0F 1E 2D 3C";
  c.SerialBaudrate = 9;
  c.SerialParity = 3;
  c.SerialDataBit = -1;
  c.SerialStopBit = 2;
  c.SerialFlowCtrl = 1;
  c.TranMode = 2;
  c.TranDir = 1;
  c.TranSpace = 300;
  c.TranID = 1;
  c.TranInfo = 7;
  // The two ends of the signed 32-bit range must be written and read back without overflow.
  c.TranIdBase = std::numeric_limits<std::int32_t>::max();
  c.TranLength = std::numeric_limits<std::int32_t>::min();
  c.DeviceType = 1;
  c.ConfigPort = 7;
  c.CanCustomMask = 0;
  // These halves differ from the halves of CanAcptCode and CanAcptMask, so a loader that derived
  // them instead of reading them would show.
  c.CanAcptCodeLeft = "11 22";
  c.CanAcptCodeRight = "33 44";
  c.CanAcptMaskLeft = "55 66";
  c.CanAcptMaskRight = "77 88";
  return c;
}

class ProfileStoreTest : public SettingsFileTest {
 protected:
  ConverterConfig Load() const {
    // Starting from Sentinel means a field the file does not set keeps its sentinel value unless
    // LoadProfile fills in the default; the returned problem is ignored here.
    ConverterConfig c = Sentinel();
    ProfileStore(m_path).LoadProfile(c);
    return c;
  }
};

TEST_F(ProfileStoreTest, NoFileGivesDefaultsAndCreatesNothing) {
  // With no file, every field takes its default, and reading does not create the settings folder.
  EXPECT_EQ(Load(), WithStoredDefaults(Sentinel()));
  EXPECT_FALSE(QFileInfo::exists(QFileInfo(m_path).absolutePath()));
}

TEST_F(ProfileStoreTest, MissingKeysGiveDefaults) {
  struct Case {
    const char* name;
    QByteArray file;
    ConverterConfig expected;
  };
  // Only the four keys in the "some keys" row differ from the defaults; CanAcptMaskLeft is stored,
  // so its own value wins over the half of the default mask.
  ConverterConfig partial = WithStoredDefaults(Sentinel());
  partial.TranMode = 2;
  partial.CanID = "12 34 56 78";
  partial.ConfigPort = 5;
  partial.CanAcptMaskLeft = "12 34";
  // Only the stored spelling CanFiterMode is read, so a file with CanFilterMode keeps the default,
  // and key names must match in case.
  const Case cases[] = {
      {"empty file", "", WithStoredDefaults(Sentinel())},
      {"keys in another section", "[Other]\nCanBaudrate=3\nCanID=AA\n",
       WithStoredDefaults(Sentinel())},
      {"keys outside any section", "CanBaudrate=3\n", WithStoredDefaults(Sentinel())},
      {"misspelling corrected", "[CORVANE]\nCanFilterMode=0\n", WithStoredDefaults(Sentinel())},
      {"key names differ in case", "[CORVANE]\ncanbaudrate=3\n", WithStoredDefaults(Sentinel())},
      {"some keys",
       "[CORVANE]\nTranMode=2\nCanID=12 34 56 78\nConfigPort=5\nCanAcptMaskLeft=12 34\n", partial},
  };
  for (const Case& c : cases) {
    PlantFile(c.file);
    EXPECT_EQ(Load(), c.expected) << c.name;
  }
}

TEST_F(ProfileStoreTest, RoundTripKeepsEveryField) {
  // Each value of CanCustomMask is saved and loaded in turn, with every other field from
  // DistinctStored.
  for (const std::int32_t flag : {0, 1}) {
    ConverterConfig saved = DistinctStored();
    saved.CanCustomMask = flag;
    ASSERT_TRUE(ProfileStore(m_path).SaveProfile(saved));
    EXPECT_EQ(Load(), saved) << flag;
  }
}

// A profile kept before the flag and the halves were: the custom mask is on
// unless the stored mask reads as all zeros, and each missing half is its
// half of the stored whole text. A key that is there counts as it is.
TEST_F(ProfileStoreTest, OlderProfileGetsTheFlagAndHalvesFromTheWholeFields) {
  struct Case {
    const char* name;
    QByteArray keys;
    std::int32_t flag;
    const char* codeLeft;
    const char* codeRight;
    const char* maskLeft;
    const char* maskRight;
  };
  // For "standard mask", the code 00 00 01 23 splits into 00 00 and 01 23 and the mask 00 00 07 FF
  // into 00 00 and 07 FF; the mask is not all zeros, so the flag is 1. Loose typing is normalised
  // first: "ab cd ef 1" gives AB CD and EF 01. "0000 0" and an empty mask read as zeros, so the
  // flag is 0. A non-numeric flag counts as missing and is derived again; a stored half is taken
  // as it is.
  const Case cases[] = {
      {"standard mask", "CanAcptCode=00 00 01 23\nCanAcptMask=00 00 07 FF\n", 1, "00 00", "01 23",
       "00 00", "07 FF"},
      {"zero mask", "CanAcptMask=00 00 00 00\n", 0, "00 00", "00 00", "00 00", "00 00"},
      {"zero mask as typed", "CanAcptMask=0000 0\n", 0, "00 00", "00 00", "00 00", "00 00"},
      {"empty mask", "CanAcptMask=\n", 0, "00 00", "00 00", "00 00", "00 00"},
      {"mask typed loosely", "CanAcptCode=ab cd ef 1\nCanAcptMask=1 2 3 4\n", 1, "AB CD", "EF 01",
       "01 02", "03 04"},
      {"no mask key: the factory mask", "TranMode=1\n", 1, "00 00", "00 00", "FF FF", "FF FF"},
      {"flag stored clear", "CanAcptMask=00 00 07 FF\nCanCustomMask=0\n", 0, "00 00", "00 00",
       "00 00", "07 FF"},
      {"flag not a number", "CanAcptMask=00 00 07 FF\nCanCustomMask=yes\n", 1, "00 00", "00 00",
       "00 00", "07 FF"},
      {"one half stored", "CanAcptCode=12 34 56 78\nCanAcptCodeRight=AA BB\n", 1, "12 34", "AA BB",
       "FF FF", "FF FF"},
  };
  for (const Case& c : cases) {
    // Each row's keys follow the section header; every key not in the row is missing and gets its
    // default.
    PlantFile("[CORVANE]\n" + c.keys);
    const ConverterConfig loaded = Load();
    EXPECT_EQ(loaded.CanCustomMask, c.flag) << c.name;
    EXPECT_EQ(loaded.CanAcptCodeLeft, c.codeLeft) << c.name;
    EXPECT_EQ(loaded.CanAcptCodeRight, c.codeRight) << c.name;
    EXPECT_EQ(loaded.CanAcptMaskLeft, c.maskLeft) << c.name;
    EXPECT_EQ(loaded.CanAcptMaskRight, c.maskRight) << c.name;
  }
}

class ProfileTextTest : public ProfileStoreTest,
                        public ::testing::WithParamInterface<std::string> {};

// Texts come back exactly as the fields held them; an empty field is an
// empty text, not the default.
TEST_P(ProfileTextTest, TextFieldsComeBackAsStored) {
  ConverterConfig saved = DistinctStored();
  // Seven text fields get the same text at once, while CanAcptCodeRight and CanAcptMaskLeft keep
  // their DistinctStored values.
  saved.CanBTR0 = saved.CanBTR1 = saved.CanID = saved.CanAcptCode = saved.CanAcptMask =
      saved.CanAcptCodeLeft = saved.CanAcptMaskRight = GetParam();
  ASSERT_TRUE(ProfileStore(m_path).SaveProfile(saved));
  EXPECT_EQ(Load(), saved) << ReadFile().data();
}

// The texts cover blanks at the ends, commas, a semicolon, quotes, backslashes, non-ASCII text, an
// @ prefix, a line break and a 400-byte value.
INSTANTIATE_TEST_SUITE_P(Texts, ProfileTextTest,
                         ::testing::Values("", " ", " 1C ", "00,00", "00, 00", "a;b", "\"q\"",
                                           "C:\\x41\\", "配置 ✓", "@Invalid()", "x\ny",
                                           std::string(400, 'F')));

// The layout that other readers and earlier profiles depend on: one
// section, the 22 keys in this order, "CanFiterMode" as spelt, integers as
// plain numbers; then the custom-mask flag and the four halves.
TEST_F(ProfileStoreTest, WrittenFileHasTheKeysInOrder) {
  ConverterConfig c = DistinctStored();
  c.CanCustomMask = 1;
  c.CanAcptCodeLeft = "11 22";
  c.CanAcptCodeRight = "33 44";
  c.CanAcptMaskLeft = "55 66";
  c.CanAcptMaskRight = "77 88";
  // An empty text must still be written as a key with an empty value, not left out.
  c.CanBTR1 = "";
  ASSERT_TRUE(ProfileStore(m_path).SaveProfile(c));
  EXPECT_EQ(ReadFile(), QByteArray("[CORVANE]\n"
                                   "CanBaudrate=0\n"
                                   "CanBTR0=bf\n"
                                   "CanBTR1=\n"
                                   "CanFrameType=1\n"
                                   "CanFiterMode=0\n"
                                   "CanID=12 34 56 78\n"
                                   "CanAcptCode=9A BC DE F0\n"
                                   "CanAcptMask=0F 1E 2D 3C\n"
                                   "SerialBaudrate=9\n"
                                   "SerialParity=3\n"
                                   "SerialDataBit=-1\n"
                                   "SerialStopBit=2\n"
                                   "SerialFlowCtrl=1\n"
                                   "TranMode=2\n"
                                   "TranDir=1\n"
                                   "TranSpace=300\n"
                                   "TranID=1\n"
                                   "TranInfo=7\n"
                                   "TranIdBase=2147483647\n"
                                   "TranLength=-2147483648\n"
                                   "DeviceType=1\n"
                                   "ConfigPort=7\n"
                                   "CanCustomMask=1\n"
                                   "CanAcptCodeLeft=11 22\n"
                                   "CanAcptCodeRight=33 44\n"
                                   "CanAcptMaskLeft=55 66\n"
                                   "CanAcptMaskRight=77 88\n"));
}

// QSettings itself sorts keys and escapes in its own way; a profile it
// wrote (by a hand-made tool, say) loads all the same.
TEST_F(ProfileStoreTest, LoadsAProfileWrittenByQSettings) {
  const ConverterConfig c = DistinctStored();
  {
    // QSettings writes only the 22 older keys here, in its own sorted order and with its own
    // escaping, so the loader has to read by key, not by position.
    QSettings settings(m_path, QSettings::IniFormat);
    settings.beginGroup(QStringLiteral("CORVANE"));
    settings.setValue(QStringLiteral("CanBaudrate"), c.CanBaudrate);
    settings.setValue(QStringLiteral("CanBTR0"), QString::fromStdString(c.CanBTR0));
    settings.setValue(QStringLiteral("CanBTR1"), QStringLiteral(" a,\"b\" "));
    settings.setValue(QStringLiteral("CanFrameType"), c.CanFrameType);
    settings.setValue(QStringLiteral("CanFiterMode"), c.CanFiterMode);
    settings.setValue(QStringLiteral("CanID"), QStringLiteral("配置"));
    // An empty QString must load as an empty text, not as the default.
    settings.setValue(QStringLiteral("CanAcptCode"), QString());
    settings.setValue(QStringLiteral("CanAcptMask"), QString::fromStdString(c.CanAcptMask));
    settings.setValue(QStringLiteral("SerialBaudrate"), c.SerialBaudrate);
    settings.setValue(QStringLiteral("SerialParity"), c.SerialParity);
    settings.setValue(QStringLiteral("SerialDataBit"), c.SerialDataBit);
    settings.setValue(QStringLiteral("SerialStopBit"), c.SerialStopBit);
    settings.setValue(QStringLiteral("SerialFlowCtrl"), c.SerialFlowCtrl);
    settings.setValue(QStringLiteral("TranMode"), c.TranMode);
    settings.setValue(QStringLiteral("TranDir"), c.TranDir);
    settings.setValue(QStringLiteral("TranSpace"), c.TranSpace);
    settings.setValue(QStringLiteral("TranID"), c.TranID);
    settings.setValue(QStringLiteral("TranInfo"), c.TranInfo);
    settings.setValue(QStringLiteral("TranIdBase"), c.TranIdBase);
    settings.setValue(QStringLiteral("TranLength"), c.TranLength);
    settings.setValue(QStringLiteral("DeviceType"), c.DeviceType);
    settings.setValue(QStringLiteral("ConfigPort"), c.ConfigPort);
    settings.sync();
    ASSERT_EQ(settings.status(), QSettings::NoError);
  }
  ConverterConfig expected = c;
  expected.CanBTR1 = " a,\"b\" ";
  expected.CanID = "配置";
  expected.CanAcptCode = "";
  // written without the flag and the halves, as an older profile
  expected.CanCustomMask = 1;
  // With no flag and no halves stored, the loader derives them as it does for an older profile:
  // the empty code gives "00 00" for both halves, and the mask "0F 1E 2D 3C" splits into "0F 1E"
  // and "2D 3C", which is not all zeros, so the flag is 1.
  expected.CanAcptCodeLeft = expected.CanAcptCodeRight = "00 00";
  expected.CanAcptMaskLeft = "0F 1E";
  expected.CanAcptMaskRight = "2D 3C";
  EXPECT_EQ(Load(), expected);
}

// Hand edits and damaged files: a value an integer key cannot take as a
// 32-bit decimal number counts as missing.
TEST_F(ProfileStoreTest, IntegerKeysTakeOnlyDecimal32BitNumbers) {
  struct Case {
    const char* stored;
    std::int32_t expected;
  };
  // Blanks, quotes, a plus sign and leading zeros are accepted. A value past the 32-bit range,
  // hex, an exponent, a decimal point, trailing text, a list, @Invalid() or a @Variant form counts
  // as missing. @ByteArray(3) reads as 3 because its contents are decimal text.
  const Case cases[] = {
      {"3", 3},
      {"-1", -1},
      {"2147483647", 2147483647},
      {"-2147483648", std::numeric_limits<std::int32_t>::min()},
      {"  7  ", 7},
      {"\"7\"", 7},
      {"+5", 5},
      {"007", 7},
      {"2147483648", 10},
      {"-2147483649", 10},
      {"4294967295", 10},
      {"99999999999", 10},
      {"99999999999999999999999999999999999999", 10},
      {"abc", 10},
      {"", 10},
      {"12abc", 10},
      {"0x10", 10},
      {"1e3", 10},
      {"2.5", 10},
      {"1,2", 10},
      {"\"1,2\"", 10},
      {"@Invalid()", 10},
      {"@ByteArray(3)", 3},
      {"@Variant(\\0\\0\\0\\x7f\\0\\0\\0\\x1f)", 10},
      {"@Variant(garbage", 10},
      {"\\x", 10},
      {"\"unterminated", 10},
  };
  for (const Case& c : cases) {
    // An unterminated quote runs on into the following lines, so the bad
    // value comes last.
    PlantFile(QByteArray("[CORVANE]\nTranMode=2\nCanBaudrate=") + c.stored + "\n");
    const ConverterConfig loaded = Load();
    // 10 is the default for CanBaudrate, so any value that is not taken shows as 10.
    EXPECT_EQ(loaded.CanBaudrate, c.expected) << c.stored;
    // TranMode comes before the bad value and must keep its value whatever the bad value does to
    // parsing.
    EXPECT_EQ(loaded.TranMode, 2) << c.stored;
  }
}

TEST_F(ProfileStoreTest, TextKeysTakeWhatIsThere) {
  struct Case {
    const char* stored;
    std::string expected;
  };
  // Blanks outside quotes are trimmed, and quotes keep them. An unquoted comma makes a list,
  // joined back with ", ". A semicolon starts a comment, @@ stands for a literal @, @ByteArray
  // gives its contents, and @Invalid() falls back to the default CanID.
  const Case cases[] = {
      {"", ""},
      {"\"\"", ""},
      {"zz not hex", "zz not hex"},
      {"  trimmed  ", "trimmed"},
      {"\"  kept  \"", "  kept  "},
      {"00,00", "00, 00"},  // an unquoted comma makes a list; its parts are joined
      {"a , b,c", "a, b, c"},
      {"\"00,00\"", "00,00"},
      {"12 ; comment", "12"},
      {"@Invalid()", "00 00 00 00"},
      {"@@x", "@x"},
      {"@ByteArray(12 34)", "12 34"},
      {"\\xe9", "\xc3\xa9"},
      {"配置", "配置"},
      {"\xff\xfe", "\xef\xbf\xbd\xef\xbf\xbd"},
  };
  for (const Case& c : cases) {
    // CanAcptMask follows the value, so a text that swallowed the next line would show.
    PlantFile(QByteArray("[CORVANE]\nCanID=") + c.stored + "\nCanAcptMask=AB\n");
    const ConverterConfig loaded = Load();
    EXPECT_EQ(loaded.CanID, c.expected) << c.stored;
    EXPECT_EQ(loaded.CanAcptMask, "AB") << c.stored;
  }
  // A 100000-byte value checks that a long text is not cut short.
  PlantFile("[CORVANE]\nCanID=" + QByteArray(100000, '7') + "\n");
  EXPECT_EQ(Load().CanID, std::string(100000, '7'));
}

// The one QSettings object per load reads through Qt's cache of parsed
// files; rewrites of the same size in quick succession must still be seen.
TEST_F(ProfileStoreTest, EachLoadSeesTheLatestSave) {
  // CanBTR0 always has two digits and ConfigPort one, so every save produces a file of the same
  // size, and only the content changes between loads.
  const ProfileStore store(m_path);
  ConverterConfig c = DistinctStored();
  for (int i = 0; i < 200; ++i) {
    c.ConfigPort = i % 8;
    c.CanBTR0 = std::to_string(10 + i % 10);
    ASSERT_TRUE(store.SaveProfile(c));
    const ConverterConfig loaded = Load();
    ASSERT_EQ(loaded.ConfigPort, i % 8) << "save " << i;
    ASSERT_EQ(loaded.CanBTR0, c.CanBTR0) << "save " << i;
  }
}

// An editor that marks its files as UTF-8 puts a byte-order mark in front;
// the section behind it is still the profile, read and rewritten in place.
TEST_F(ProfileStoreTest, AByteOrderMarkHidesNothing) {
  PlantFile("\xEF\xBB\xBF[CORVANE]\nTranSpace=7\nCanBTR0=3F\n\n[Ports]\nCOM1=/dev/ttyUSB0\n");
  const ConverterConfig loaded = Load();
  EXPECT_EQ(loaded.TranSpace, 7);
  EXPECT_EQ(loaded.CanBTR0, "3F");

  ConverterConfig c = DistinctStored();
  ASSERT_TRUE(ProfileStore(m_path).SaveProfile(c));
  const QByteArray after = ReadFile();
  // The mark stays in front, the section is rewritten in place instead of added a second time, and
  // [Ports] at the end is untouched.
  EXPECT_TRUE(after.startsWith("\xEF\xBB\xBF[CORVANE]\n")) << after.data();
  EXPECT_EQ(after.count("[CORVANE]"), 1) << after.data();
  EXPECT_TRUE(after.endsWith("\n[Ports]\nCOM1=/dev/ttyUSB0\n")) << after.data();
  EXPECT_EQ(Load(), c);
}

TEST_F(ProfileStoreTest, SaveKeepsEverythingOutsideItsKeys) {
  // Text before the section, an unknown key and a comment inside it, and a CanBaudrate key in a
  // later section all have to survive the save.
  const QByteArray before =
      "; written by hand\n"
      "top=1\n"
      "\n"
      "[General]\n"
      "foo=\"a,b\"\n"
      "\n"
      "[CORVANE]\n"
      "Unknown=keep me\n"
      "CanBaudrate=3\n"
      "; a comment in the section\n"
      "TranMode=1\n"
      "\n"
      "[Ports]\n"
      "COM1=/dev/ttyUSB0\n"
      "COM3 = /dev/ttyACM0\n"
      "\n"
      "[Other]\n"
      "CanBaudrate=99\n";
  PlantFile(before);
  const ConverterConfig c = DistinctStored();
  ASSERT_TRUE(ProfileStore(m_path).SaveProfile(c));

  const QByteArray after = ReadFile();
  // Everything before [CORVANE] and everything from [Ports] on must stay byte for byte the same.
  EXPECT_TRUE(after.startsWith(before.first(before.indexOf("[CORVANE]"))));
  EXPECT_TRUE(after.endsWith(before.sliced(before.indexOf("[Ports]"))));
  const QByteArray section = SectionBlock(after, "CORVANE");
  // The unknown key stays first, and the new block takes the place of the first old key,
  // CanBaudrate; the old TranMode line goes, leaving the comment and the blank line after the
  // block.
  EXPECT_TRUE(section.startsWith("[CORVANE]\nUnknown=keep me\nCanBaudrate=0\nCanBTR0=bf\n"))
      << section.data();
  EXPECT_TRUE(section.endsWith("CanAcptMaskRight=77 88\n; a comment in the section\n\n"))
      << section.data();
  EXPECT_EQ(section.count("CanBaudrate="), 1);
  EXPECT_EQ(section.count("TranMode="), 1);

  EXPECT_EQ(Load(), c);
}

// DefaultPath uses XDG_CONFIG_HOME and, when it is unset, HOME/.config, adding
// CORVANE/CORVANE.conf in both cases.
TEST(ProfileStorePath, FollowsXdgConfigHome) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QByteArray oldXdg = qgetenv("XDG_CONFIG_HOME");
  const QByteArray oldHome = qgetenv("HOME");
  const bool hadXdg = qEnvironmentVariableIsSet("XDG_CONFIG_HOME");

  qputenv("XDG_CONFIG_HOME", dir.filePath(QStringLiteral("xdg")).toUtf8());
  EXPECT_EQ(ProfileStore::DefaultPath(), dir.filePath(QStringLiteral("xdg/CORVANE/CORVANE.conf")));
  qunsetenv("XDG_CONFIG_HOME");
  qputenv("HOME", dir.path().toUtf8());
  EXPECT_EQ(ProfileStore::DefaultPath(),
            dir.filePath(QStringLiteral(".config/CORVANE/CORVANE.conf")));

  // The environment is put back for later tests, and XDG_CONFIG_HOME only if it was set before.
  qputenv("HOME", oldHome);
  if (hadXdg) qputenv("XDG_CONFIG_HOME", oldXdg);
}

// Places where the file cannot be written, whatever the permissions (the
// tests may run as root).
TEST_F(ProfileStoreTest, SaveToAnUnwritablePlaceFails) {
  struct Case {
    const char* name;
    QString path;
  };
  const QString blocker = m_dir.filePath(QStringLiteral("blocker"));
  {
    QFile file(blocker);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not a directory");
  }
  ASSERT_TRUE(QDir().mkpath(m_dir.filePath(QStringLiteral("dir/CORVANE.conf"))));
  // A file where the folder belongs, a folder under /proc, and a directory where the file belongs
  // each make the save fail.
  const Case cases[] = {
      {"a file where the directory belongs", blocker + QStringLiteral("/CORVANE.conf")},
      {"under /proc", QStringLiteral("/proc/corvane-no-such/CORVANE/CORVANE.conf")},
      {"the file is a directory", m_dir.filePath(QStringLiteral("dir/CORVANE.conf"))},
  };
  for (const Case& c : cases) {
    SettingsWriteFailure failure;
    EXPECT_FALSE(ProfileStore(c.path).SaveProfile(DistinctStored(), &failure)) << c.name;
    EXPECT_FALSE(failure.Describe().empty()) << c.name;
    ConverterConfig loaded = Sentinel();
    ProfileStore(c.path).LoadProfile(loaded);
    // Loading from such a place still gives the defaults.
    EXPECT_EQ(loaded, WithStoredDefaults(Sentinel())) << c.name;
  }
  // The blocking file and the empty directory are checked afterwards to show the failed saves
  // changed neither.
  QFile file(blocker);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(file.readAll(), QByteArray("not a directory"));
  EXPECT_TRUE(QFileInfo(m_dir.filePath(QStringLiteral("dir/CORVANE.conf"))).isDir());
  EXPECT_TRUE(QDir(m_dir.filePath(QStringLiteral("dir/CORVANE.conf"))).isEmpty());
}

TEST_F(ProfileStoreTest, FailedSaveLeavesThePreviousFile) {
  const QByteArray before = "[Ports]\nCOM1=/dev/ttyUSB0\n\n[CORVANE]\nCanBaudrate=3\n";
  PlantFile(before);
  const QStringList entriesBefore = DirectoryEntries();
  SettingsWriteFailure failure;
  {
    // The limit caps the size of files the process may write at 16 bytes more than the old file,
    // far less than a full profile, so writing fails midway.
    const test::FileSizeLimit limit(before.size() + 16);
    ASSERT_TRUE(limit.Active());
    EXPECT_FALSE(ProfileStore(m_path).SaveProfile(DistinctStored(), &failure));
  }
  // So small a limit may stop the lock file beside it already.
  EXPECT_EQ(failure.step, SettingsWriteFailure::Step::Write);
  EXPECT_TRUE(failure.Describe().starts_with("cannot write " + m_path.toStdString()));
  EXPECT_TRUE(failure.Describe().ends_with(": File too large")) << failure.Describe();
  // The old bytes stay, no temporary file is left, and the old value still loads.
  EXPECT_EQ(ReadFile(), before);
  EXPECT_EQ(DirectoryEntries(), entriesBefore);  // no temporary file left behind
  EXPECT_EQ(Load().CanBaudrate, 3);
}

// A settings file that is there but cannot be read is no empty profile:
// the load gives the defaults and says why, the save leaves it as it is and
// says why too. None of them is ever opened in a way that could wait: a
// FIFO without a writer would hold the reader for good.
struct Unreadable {
  // One way a profile can be unreadable: a test name, a function that creates the entry at the
  // path, the file type the reason must name, and a check that the entry is unchanged afterwards.
  const char* name;
  std::function<void(const QString& path)> plant;
  const char* fileType;
  std::function<bool(const QString& path)> untouched;
};

// Lets gtest print a case by its name.
std::ostream& operator<<(std::ostream& os, const Unreadable& c) {
  return os << c.name;
}

class UnreadableProfileTest : public ProfileStoreTest,
                              public testing::WithParamInterface<Unreadable> {};

TEST_P(UnreadableProfileTest, LoadSaysWhyAndSaveLeavesItAlone) {
  const Unreadable& c = GetParam();
  // The folder is made first because the FIFO and the link need it to exist.
  ASSERT_TRUE(QDir().mkpath(QFileInfo(m_path).absolutePath()));
  c.plant(m_path);
  ConverterConfig loaded = Sentinel();
  const std::optional<SettingsFileProblem> problem = ProfileStore(m_path).LoadProfile(loaded);
  ASSERT_TRUE(problem);
  EXPECT_EQ(problem->path, m_path);
  EXPECT_EQ(problem->fileType, QString::fromLatin1(c.fileType));
  // The reason is built from the file type, as in "it is a FIFO, not a regular file".
  EXPECT_EQ(problem->Reason(), std::string("it is a ") + c.fileType + ", not a regular file");
  EXPECT_EQ(loaded, WithStoredDefaults(Sentinel()));

  SettingsWriteFailure failure;
  EXPECT_FALSE(ProfileStore(m_path).SaveProfile(DistinctStored(), &failure));
  // The save stops at its read step before anything is written, and its description reuses the
  // load's reason.
  EXPECT_EQ(failure.step, SettingsWriteFailure::Step::Read);
  EXPECT_EQ(failure.Describe(), "cannot read " + m_path.toStdString() + ": " + problem->Reason());
  EXPECT_TRUE(c.untouched(m_path));
  // PortMap gives the same reason and maps nothing.
  EXPECT_EQ(PortMap(m_path).ReadFailure(),
            "cannot read the port map in " + m_path.toStdString() + ": " + problem->Reason());
  EXPECT_EQ(PortMap(m_path).Lookup(1), std::nullopt);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UnreadableProfileTest,
    testing::Values(
        Unreadable{
            "Directory", [](const QString& path) { QDir().mkpath(path); }, "directory",
            [](const QString& path) { return QFileInfo(path).isDir() && QDir(path).isEmpty(); }},
        Unreadable{"Fifo",
                   [](const QString& path) { ::mkfifo(QFile::encodeName(path).constData(), 0600); },
                   "FIFO",
                   [](const QString& path) {
                     struct stat info {};
                     // lstat looks at the entry itself without opening it, so the check cannot
                     // wait on the FIFO.
                     return ::lstat(QFile::encodeName(path).constData(), &info) == 0 &&
                            S_ISFIFO(info.st_mode);
                   }},
        Unreadable{"LinkToADevice",
                   [](const QString& path) { QFile::link(QStringLiteral("/dev/zero"), path); },
                   "character device",
                   [](const QString& path) {
                     // The link must still point at /dev/zero, so the save did not replace it.
                     return QFileInfo(path).symLinkTarget() == QStringLiteral("/dev/zero");
                   }}),
    [](const testing::TestParamInfo<Unreadable>& info) { return std::string(info.param.name); });

// Nothing there at all, or a link to nothing, is no problem: an empty
// profile, and the first save makes the file.
TEST_F(ProfileStoreTest, NothingThereIsNoProblem) {
  ConverterConfig loaded = Sentinel();
  EXPECT_EQ(ProfileStore(m_path).LoadProfile(loaded), std::nullopt);
  ASSERT_TRUE(QDir().mkpath(QFileInfo(m_path).absolutePath()));
  // The link points at nowhere.conf, which does not exist; that counts as no file at all.
  ASSERT_TRUE(QFile::link(m_dir.filePath(QStringLiteral("nowhere.conf")), m_path));
  EXPECT_EQ(ProfileStore(m_path).LoadProfile(loaded), std::nullopt);
  // SettingsReadProblem and PortMap agree: no problem, and an empty failure text.
  EXPECT_EQ(SettingsReadProblem(m_path), std::nullopt);
  EXPECT_EQ(PortMap(m_path).ReadFailure(), "");
}

}  // namespace
}  // namespace corvane
