// corvane-cli in process: formats, exit codes and refused input.
#include "cli.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <streambuf>

#include "clitesting.h"
#include "configinput.h"
#include "printabletext.h"

namespace corvane {
namespace {

using test::CliRun;

// Runs the command line in process on the given arguments, with `input` as standard input, and
// returns its exit code, standard output and standard error for the assertions below.
CliRun Cli(const std::vector<std::string>& args, const std::string& input = {}) {
  return test::RunCliPlain(args, input);
}

// Exactly what `default` prints, including the comment line about which filter keys are sent. The
// same text is also accepted as input by encode, which must turn it into kFactoryBlock.
constexpr const char* kFactoryText =
    "[CORVANE]\n"
    "CanBaudrate=10\nCanBTR0=01\nCanBTR1=1C\nCanFrameType=0\nCanFiterMode=1\n"
    "; CanFiterMode=1 (single filter) sends CanAcptCode and CanAcptMask; the Left/Right halves "
    "are not sent\n"
    "CanID=00 00 00 00\nCanAcptCode=00 00 00 00\nCanAcptMask=FF FF FF FF\n"
    "SerialBaudrate=4\nSerialParity=0\nSerialDataBit=3\nSerialStopBit=0\nSerialFlowCtrl=2\n"
    "TranMode=0\nTranDir=0\nTranSpace=2\nTranID=0\nTranInfo=0\nTranIdBase=0\nTranLength=1\n"
    "DeviceType=0\nConfigPort=0\n"
    "CanCustomMask=1\nCanAcptCodeLeft=00 00\nCanAcptCodeRight=00 00\n"
    "CanAcptMaskLeft=FF FF\nCanAcptMaskRight=FF FF\n";

// The 28 bytes encode prints for the factory values, as two-digit hexadecimal separated by blanks
// and ending in a newline. The cases below fix some positions: byte 4 is CanBaudrate (0A = 10),
// bytes 5 and 6 are CanBTR0 and CanBTR1, and byte 18 is TranSpace (02).
constexpr const char* kFactoryBlock =
    "06 08 01 00 0A 01 1C 01 00 00 00 00 FF FF FF FF 01 00 02 00 00 00 00 00 00 00 01 00\n";

TEST(Cli, DefaultPrintsTheFactoryRecordAfterTheRules) {
  const CliRun r = Cli({"default"});
  EXPECT_EQ(r.code, kExitOk);
  EXPECT_EQ(r.out, kFactoryText);
}

// The empty input yields the same block as the full factory text, so every key the file leaves out
// falls back to its factory value. A leading comment, a blank line and a CRLF after the section
// line are all accepted. With CanFrameType=1, CanID 1F FF FF FF lands in bytes 22 to 25 shifted
// left by three bits (0x1FFFFFFF << 3 = 0xFFFFFFF8), and byte 21 changes from 00 to 80.
TEST(Cli, EncodeTakesMissingKeysFromTheFactoryValues) {
  EXPECT_EQ(Cli({"encode", "-"}, kFactoryText).out, kFactoryBlock);
  EXPECT_EQ(Cli({"encode", "-"}, "").out, kFactoryBlock);
  const CliRun r =
      Cli({"encode", "-"}, "; comment\n\n[CORVANE]\r\nCanFrameType=1\nCanID=1F FF FF FF\n");
  EXPECT_EQ(r.code, kExitOk);
  EXPECT_EQ(
      r.out,
      "06 08 01 00 0A 01 1C 01 00 00 00 00 FF FF FF FF 01 00 02 00 00 80 FF FF FF F8 01 00\n");
}

// The 28 bytes are split over two arguments in lower case. The packed form keeps one blank before
// its last byte, so blanks are skipped wherever they fall. Both forms must decode to identical
// text.
TEST(Cli, DecodeAcceptsEitherCaseWithOrWithoutBlanks) {
  const CliRun spaced = Cli({"decode", "06 08 01 00 0a 01 1c 01 00 00 00 00 ff ff ff ff",
                             "01 00 02 00 00 00 00 00 00 00 01 00"});
  const CliRun packed =
      Cli({"decode", "060801000A011C0100000000FFFFFFFF0100020000000000000001 00"});
  EXPECT_EQ(spaced.code, kExitOk);
  EXPECT_EQ(spaced.out, packed.out);
  // decoding starts from the Initial values: the mask keeps 11 bits, the
  // halves and the unsent serial fields are the Initial ones
  EXPECT_NE(spaced.out.find("CanAcptMask=00 00 07 FF\n"), std::string::npos);
  EXPECT_NE(spaced.out.find("CanCustomMask=1\n"), std::string::npos);
  EXPECT_NE(spaced.out.find("CanBTR0=01\n"), std::string::npos);
}

// The file sets dual-filter mode, so the Left and Right halves are what encode sends. On decode
// they come back joined as the four-byte CanAcptCode and CanAcptMask (12 34 plus AB CD gives 12 34
// AB CD).
TEST(Cli, EncodeThenDecodeKeepsTheValues) {
  const std::string text =
      "CanFrameType=1\nCanFiterMode=0\nCanAcptCodeLeft=12 34\nCanAcptCodeRight=AB CD\n"
      "CanAcptMaskLeft=00 FF\nCanAcptMaskRight=FF 00\nTranMode=2\nTranSpace=9\nSerialParity=3\n";
  const CliRun encoded = Cli({"encode", "-"}, text);
  ASSERT_EQ(encoded.code, kExitOk);
  // The whole encode output, trailing newline included, is passed as a single decode argument.
  const CliRun decoded = Cli({"decode", encoded.out});
  ASSERT_EQ(decoded.code, kExitOk);
  // Only these lines are checked, so other decoded keys may differ from the input without failing
  // this test.
  for (const char* line : {"CanAcptCode=12 34 AB CD\n", "CanAcptMask=00 FF FF 00\n", "TranMode=2\n",
                           "TranSpace=9\n", "SerialParity=3\n", "CanFiterMode=0\n"}) {
    EXPECT_NE(decoded.out.find(line), std::string::npos) << line;
  }
}

// Each case must exit with kExitUsage, name its problem on standard error and print nothing to
// standard output. The message is matched as a substring, so prefixes such as "corvane-cli: " are
// not pinned here.
TEST(Cli, RefusesBadInputWithTheLineNumber) {
  struct Case {
    std::vector<std::string> args;
    std::string input;
    std::string message;
  };
  const std::vector<Case> cases = {
      {{"encode", "-"}, "[CORVANE]\nCanBaudrat=3\n", "<stdin>:2: unknown key CanBaudrat"},
      {{"encode", "-"}, "TranMode=1\nTranSpace=two\n", "<stdin>:2: TranSpace is not an integer"},
      {{"encode", "-"}, "TranSpace=99999999999\n", "<stdin>:1: TranSpace is not an integer"},
      {{"encode", "-"}, "TranSpace=3x\n", "<stdin>:1: TranSpace is not an integer"},
      {{"encode", "-"}, "\n\nnonsense\n", "<stdin>:3: expected Key=Value"},
      {{"encode", "-"}, "[Ports]\nCOM1=/dev/ttyUSB0\n", "<stdin>:1: unknown section"},
      {{"encode", "-"}, "TranDir=1\nTranDir=2\n", "<stdin>:2: duplicate key TranDir"},
      {{"decode", "06 08"}, "", "exactly 28 bytes"},
      {{"decode", "zz"}, "", "not a hexadecimal digit"},
      {{"frobnicate"}, "", "unknown command frobnicate"},
      {{}, "", "no command given"},
      {{"read", "--model", "C"}, "", "--model takes A or B"},
      {{"read", "--port"}, "", "--port needs a value"},
      {{"read", "--bogus"}, "", "unknown option --bogus"},
      {{"default", "extra"}, "", "default takes 0 arguments"},
      {{"encode", "/nonexistent/file.ini"},
       "",
       "/nonexistent/file.ini: cannot be opened: No such file or directory"},
      // options of one command are refused elsewhere rather than ignored
      {{"read", "--clear"}, "", "--clear goes only with map"},
      {{"probe", "--rate", "250k"}, "", "--rate goes only with btr"},
      {{"default", "--all"}, "", "--all goes only with btr"},
      {{"btr", "01", "1C", "--all"}, "", "--all goes with btr --rate"},
      {{"btr", "01"}, "", "btr takes BTR0 and BTR1"},
      {{"btr", "xy", "1C"}, "", "BTR0 and BTR1 are hexadecimal bytes"},
      // a third digit is a typo, not the start of a byte nobody reads
      {{"btr", "100", "1C"}, "", "not '100' '1C'"},
      {{"btr", "01", "0x1C5"}, "", "not '01' '0x1C5'"},
      {{"btr", "0x", "1C"}, "", "not '0x' '1C'"},
      {{"btr", "--rate", "fast"}, "", "--rate takes a bit rate"},
      {{"btr", "--rate", "250k", "01"}, "", "btr takes 0 arguments"},
      {{"btr", "--rate"}, "", "--rate needs a value"},
      // each command refuses what it does not use
      {{"default", "--port", "COM1"}, "", "--port goes only with read, write or probe"},
      {{"encode", "-", "--probe"}, "", "--probe goes only with read, write or probe"},
      {{"btr", "01", "1C", "--model", "B"},
       "",
       "--model goes only with read, write, probe or commission"},
      {{"read", "--verify"}, "", "--verify goes only with write"},
      {{"probe", "--base", "factory"}, "", "--base goes only with write or commission"},
      {{"decode", "00", "--strict"}, "", "--strict goes only with write or commission"},
      {{"ports", "--trace"}, "", "--trace goes only with read, write or probe"},
      {{"read", "--port", ""}, "", "--port needs a port name such as COM1 or /dev/ttyUSB0"},
      {{"write", "-", "--base", "convertor"}, "", "--base takes factory or converter"},
      // files that are none, before anything else happens
      {{"encode", "/"}, "", "corvane-cli: /: is a directory"},
      {{"write", "/", "--port", "/dev/nonexistent-port"}, "", "corvane-cli: /: is a directory"},
      {{"encode", "/dev/zero"},
       "",
       "/dev/zero: is a character device, not a regular file; expected a configuration file, or "
       "- to read standard input"},
      // without a port map there is nothing to edit
      {{"map"}, "", "no port map is available"},
      // the file is refused before any port is opened
      {{"write", "-", "--port", "/dev/nonexistent-port"}, "Bad\n", "<stdin>:1: expected Key=Value"},
  };
  // The message doubles as the failure label, so a failing case shows which refusal it was.
  for (const Case& k : cases) {
    const CliRun r = Cli(k.args, k.input);
    EXPECT_EQ(r.code, kExitUsage) << k.message;
    EXPECT_NE(r.err.find(k.message), std::string::npos) << r.err;
    // Empty standard output in every case means each refusal comes before anything is printed.
    EXPECT_EQ(r.out, "") << k.message;
  }
}

// encode shows what the codec makes of the file, but first what write would
// refuse or warn about.
TEST(Cli, EncodeWarnsAboutWhatWriteWouldRefuse) {
  struct Case {
    std::string input;
    std::string block;
    std::string warning;  // part of standard error; empty for none
  };
  // With CanFrameType=1 the misread 12 03 00 00 is shifted left by three bits: 0x12030000 << 3 =
  // 0x90180000, hence 90 18 00 00 in bytes 22 to 25. TranSpace=300 keeps only its low byte: 300 -
  // 256 = 44, shown as 2C in byte 18. CanBaudrate=12 sets byte 4 to 0C and BTR0 to 00, with no
  // warning.
  const std::vector<Case> cases = {
      // "123" reads as 12 03 00 00
      {"[CORVANE]\nCanFrameType=1\nCanID=123\n",
       "06 08 01 00 0A 01 1C 01 00 00 00 00 FF FF FF FF 01 00 02 00 00 80 90 18 00 00 01 00\n",
       "corvane-cli: warning: <stdin>:3: CanID=123 is not a four-byte hexadecimal value (write "
       "refuses this); expected 00 00 01 23, 0000 0123 or 00000123\n"},
      {"", kFactoryBlock,
       "corvane-cli: warning: <stdin>: holds no configuration: no [CORVANE] line and no keys "
       "(write refuses this)"},
      {"[CORVANE]\nTranSpace=300\n",
       "06 08 01 00 0A 01 1C 01 00 00 00 00 FF FF FF FF 01 00 2C 00 00 00 00 00 00 00 01 00\n",
       "corvane-cli: warning: <stdin>:2: TranSpace=300 does not fit its byte; the converter will "
       "hold 44; expected 0 to 255\n"},
      // the CAN page's rule: a preset brings its pair
      {"[CORVANE]\nCanBaudrate=12\n",
       "06 08 01 00 0C 00 1C 01 00 00 00 00 FF FF FF FF 01 00 02 00 00 00 00 00 00 00 01 00\n", ""},
  };
  // Every case exits with kExitOk: a warning goes to standard error but changes neither the exit
  // code nor the block.
  for (const Case& c : cases) {
    const CliRun r = Cli({"encode", "-"}, c.input);
    EXPECT_EQ(r.code, kExitOk) << c.input;
    EXPECT_EQ(r.out, c.block) << c.input;
    // An empty expected warning demands that standard error be entirely empty, not just free of
    // that text.
    if (c.warning.empty()) {
      EXPECT_EQ(r.err, "") << c.input;
    } else {
      EXPECT_NE(r.err.find(c.warning), std::string::npos) << r.err;
    }
  }
}

// What write echoes of a refused file is one readable line: a form feed
// and DEL show as escapes rather than invisibly, a 900 KB value is cut,
// and a file name from a careless glob cannot drive the terminal.
TEST(Cli, EchoedFileTextShowsItsControlsAndStaysShort) {
  // A 900 KiB value of a single repeated digit. The echoed text must stop after kPrintableLimit
  // characters, followed by a three-byte marker, and standard error stays under 1000 bytes.
  const std::string huge(900 * 1024, '7');
  test::TempDir dir;
  struct Case {
    std::vector<std::string> args;
    std::string input;
    std::string err;
  };
  // Control bytes are echoed as \x followed by two upper-case hexadecimal digits: form feed as
  // \x0C, DEL as \x7F, escape as \x1B and bell as \x07. Both faults of the first file are reported
  // before "nothing written", so write reports every bad line rather than stopping at the first.
  const std::vector<Case> cases = {
      {{"write", "-", "--port", "/dev/nonexistent"},
       "[CORVANE]\nCanID=0G\f00 01 23\nTranSpace=7\x7F\n",
       "corvane-cli: <stdin>:2: CanID=0G\\x0C00 01 23 is not a four-byte hexadecimal value; "
       "expected 00 00 01 23, 0000 0123 or 00000123\n"
       "corvane-cli: <stdin>:3: TranSpace is not an integer: 7\\x7F; expected a decimal number "
       "such as 2\ncorvane-cli: nothing written\n"},
      {{"write", "-", "--port", "/dev/nonexistent"},
       "[CORVANE]\nCanID=" + huge + "\n",
       "corvane-cli: <stdin>:2: CanID=" + std::string(kPrintableLimit, '7') +
           "\xE2\x80\xA6 is not a four-byte hexadecimal value; expected 00 00 01 23, 0000 0123 "
           "or 00000123\ncorvane-cli: nothing written\n"},
      {{"encode", dir / "site\x1B]0;owned\a.ini"},
       "",
       "corvane-cli: " + dir.Path() +
           "/site\\x1B]0;owned\\x07.ini: cannot be opened: No such file or directory\n"},
  };
  for (const Case& c : cases) {
    const CliRun r = Cli(c.args, c.input);
    EXPECT_EQ(r.code, kExitUsage);
    // Standard error is compared in full, so any extra line, such as a port error after the
    // refusal, fails the case.
    EXPECT_EQ(r.err, c.err);
    EXPECT_LT(r.err.size(), 1000u);
  }
}

// The one call for commands that take a configuration without a converter.
TEST(Cli, ConfigurationOverTheFactoryValuesIsReadStrictly) {
  // LoadConfigFile takes its streams in the order output, error, input. The loaded configuration
  // equals the factory one with TranSpace left at 300. The reduction to 44 appears only as a
  // warning, so it belongs to encoding and not to loading.
  std::ostringstream out, err;
  std::istringstream patch("[CORVANE]\nTranSpace=300\n");
  const std::optional<ConverterConfig> loaded = LoadConfigFile("-", {out, err, patch});
  ASSERT_TRUE(loaded);
  ConverterConfig expected = FactoryConfig(Build::English);
  expected.TranSpace = 300;
  EXPECT_EQ(*loaded, expected);
  EXPECT_EQ(err.str(),
            "corvane-cli: warning: <stdin>:2: TranSpace=300 does not fit its byte; the converter "
            "will hold 44; expected 0 to 255\n");

  std::ostringstream refusal;
  std::istringstream shortId("[CORVANE]\nCanID=7FF\n");
  // A refusal yields an empty optional. A separate error stream keeps this message apart from the
  // first call's warning.
  EXPECT_FALSE(LoadConfigFile("-", {out, refusal, shortId}));
  EXPECT_EQ(refusal.str(),
            "corvane-cli: <stdin>:2: CanID=7FF is not a four-byte hexadecimal value; expected 00 "
            "00 01 23, 0000 0123 or 00000123\n");
  // Neither load, the accepted one or the refused one, writes anything to standard output.
  EXPECT_EQ(out.str(), "");
}

// A stream buffer on a full disk: nothing fits.
class FullBuffer : public std::streambuf {
 protected:
  // overflow reports end-of-file and xsputn accepts no characters, so any write through an ostream
  // on this buffer fails and sets the stream's badbit.
  int overflow(int) override { return traits_type::eof(); }
  std::streamsize xsputn(const char*, std::streamsize) override { return 0; }
};

// Every command that prints, --help included, must turn a failed write into kExitCommunication and
// one fixed line on the working error stream. No system reason is appended here, unlike the
// /dev/full run below.
TEST(Cli, OutputThatCannotBeWrittenIsAFailure) {
  const std::vector<std::vector<std::string>> commands = {
      {"default"},         {"encode", "-"},           {"decode", kFactoryBlock},
      {"btr", "01", "1C"}, {"btr", "--rate", "250k"}, {"--help"},
  };
  for (const std::vector<std::string>& args : commands) {
    FullBuffer full;
    std::ostream out(&full);
    std::ostringstream err;
    // Every command is given this input, but only encode reads it.
    std::istringstream in("[CORVANE]\nTranSpace=3\n");
    EXPECT_EQ(RunCli(args, {out, err, in}), kExitCommunication) << args[0];
    EXPECT_EQ(err.str(), "corvane-cli: cannot write the output\n") << args[0];
  }
}

// The program itself, from a shell: what it writes to a full device or a
// full disk, and files that would have ended it with an uncaught exception
// or grown it without bound.
TEST(CliProgram, EndsEveryFailureWithAMessageAndItsStatus) {
  test::TempDir dir;
  // The program path is wrapped in single quotes so that a build directory containing blanks
  // survives the shell.
  const std::string cli = "'" CORVANE_CLI_PATH "'";
  // Writes to /dev/full fail with ENOSPC, whose system text ends the expected message.
  const test::ShellRun full = test::RunShell(cli + " default > /dev/full");
  EXPECT_EQ(full.status, kExitCommunication);
  EXPECT_EQ(full.output, "corvane-cli: cannot write the output: No space left on device\n");

  // A disk that fills after a block or two (ulimit -f counts 512 or 1024
  // bytes, as the shell has it): the file is cut, and that is said.
  const std::string cut = dir / "cut.txt";
  const std::string pairs = cli + " btr --rate 250k --all";
  // Ignoring SIGXFSZ makes an over-limit write fail with EFBIG instead of killing the process.
  // exec makes the status the program's own, and ulimit -f 1 caps the file at a single block.
  const test::ShellRun disk =
      test::RunShell("trap '' XFSZ; ulimit -f 1; exec " + pairs + " > '" + cut + "'");
  EXPECT_EQ(disk.status, kExitCommunication);
  EXPECT_EQ(disk.output, "corvane-cli: cannot write the output: File too large\n");
  // The file must be non-empty yet shorter than the uncapped listing, so the written part is kept
  // and the cut is still reported.
  EXPECT_GT(std::filesystem::file_size(cut), 0u);
  EXPECT_LT(std::filesystem::file_size(cut), test::RunShell(pairs).output.size());

  // A directory, an endless device and an empty standard input must each end with kExitUsage and a
  // prefixed message, rather than hanging or ending without one.
  for (const std::string& args :
       std::vector<std::string>{"encode " + dir.Path(), "write " + dir.Path(), "encode /dev/zero",
                                "write - < /dev/null"}) {
    const test::ShellRun r = test::RunShell(cli + " " + args);
    EXPECT_EQ(r.status, kExitUsage) << args << ": " << r.output;
    EXPECT_TRUE(test::Contains(r.output, "corvane-cli: ")) << r.output;
  }
}

// A port that cannot be opened counts as a usage error, not a communication error. The first line
// is fixed; the later text must contain the path and the system's reason.
TEST(Cli, PortThatCannotBeOpenedIsReportedWithTheReason) {
  const CliRun r = Cli({"read", "--port", "/dev/nonexistent-port"});
  EXPECT_EQ(r.code, kExitUsage);
  EXPECT_EQ(r.err.rfind("Invalid serial port!\n", 0), 0u) << r.err;
  EXPECT_NE(r.err.find("/dev/nonexistent-port"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("No such file or directory"), std::string::npos) << r.err;
}

// With two ports there is one progress line per port on standard error, then "Summary:" and one
// line per port indented by two spaces. Each summary line holds that port's whole error on a
// single line.
TEST(Cli, SeveralPortsAreEachTriedAndSummedUp) {
  const CliRun r = Cli({"read", "--port", "/dev/nonexistent-a", "--port", "/dev/nonexistent-b"});
  EXPECT_EQ(r.code, kExitUsage);
  EXPECT_EQ(r.out, "");
  const std::vector<std::string> lines = test::Lines(r.err);
  ASSERT_EQ(lines.size(), 5u) << r.err;
  EXPECT_EQ(lines[0], "/dev/nonexistent-a: reading...");
  EXPECT_EQ(lines[1], "/dev/nonexistent-b: reading...");
  EXPECT_EQ(lines[2], "Summary:");
  EXPECT_EQ(lines[3].rfind("  /dev/nonexistent-a: Invalid serial port! /dev/nonexistent-a: No such "
                           "file or directory",
                           0),
            0u)
      << lines[3];
  // Only the start of the second summary line is pinned; the reason after it is not.
  EXPECT_EQ(lines[4].rfind("  /dev/nonexistent-b: Invalid serial port! /dev/nonexistent-b:", 0), 0u)
      << lines[4];
}

TEST(Cli, ComNamesOutsideTheListAreReportedAsNoPort) {
  const CliRun r = Cli({"probe", "--port", "COM0"});
  EXPECT_EQ(r.code, kExitUsage);
  // COM0 lies below the accepted range COM1 to COM8 and is refused with an exact two-line message.
  EXPECT_EQ(r.err, "Invalid serial port!\nCOM0: names no port \u2014 the ports are COM1 to COM8\n");
}

// The port map, like the window, has COM1 to COM8: beyond them the hint is
// the device path, not a map command that would be refused.
TEST(Cli, ComNamesBeyondThePortMapPointToTheDevicePath) {
  // Unsetting CORVANE_COM9 for the duration of the test makes the default /dev/ttyS8 apply,
  // whatever the environment holds.
  const test::ScopedEnv unset("CORVANE_COM9", nullptr);
  const CliRun r = Cli({"probe", "--port", "COM9"});
  EXPECT_EQ(r.code, kExitUsage);
  EXPECT_TRUE(test::Contains(r.err,
                             "COM9 is /dev/ttyS8 by default; the port map holds COM1 to "
                             "COM8, so name the device itself with --port DEVICE"))
      << r.err;
  // The hint must not suggest a map command for COM9, since map holds only COM1 to COM8.
  EXPECT_FALSE(test::Contains(r.err, "map COM9")) << r.err;
}

// Worked pair 01 1C: BRP 1 gives 2 x (1 + 1) = 4 periods of 16 MHz, so tq = 250 ns. In 1C, the low
// four bits C give TSEG1 12 + 1 = 13 and bits 4 to 6 give TSEG2 1 + 1 = 2, making 16 tq = 4 µs,
// that is 250 kbit/s, sampled at 14/16 = 87.5 %. BF sets SJW to 3 and BRP to 63. Pair 02 2F, at
// 133.3 kbit/s, prints no Preset line.
TEST(Cli, BtrExplainsARegisterPair) {
  struct Case {
    std::vector<std::string> args;
    std::vector<std::string> lines;
  };
  const std::vector<Case> cases = {
      {{"btr", "01", "1c"},
       {"BTR0 01, BTR1 1C (SJA1000, 16 MHz controller clock)",
        "Prescaler:     BRP 1, 4 clock periods per time quantum (tq = 250 ns)",
        "SJW:           1 tq", "TSEG1:         13 tq", "TSEG2:         2 tq", "Sampling:      once",
        "Bit time:      16 tq (1 + 13 + 2) = 4 \u00b5s", "Bit rate:      250 kbit/s",
        "Sample point:  87.5 %", "Preset:        250 K (CAN bit-rate list entry 10)"}},
      {{"btr", "BF", "FF"},
       {"BTR0 BF, BTR1 FF (SJA1000, 16 MHz controller clock)",
        "Prescaler:     BRP 63, 128 clock periods per time quantum (tq = 8 \u00b5s)",
        "SJW:           3 tq", "TSEG1:         16 tq", "TSEG2:         8 tq",
        "Sampling:      three times", "Bit time:      25 tq (1 + 16 + 8) = 200 \u00b5s",
        "Bit rate:      5 kbit/s", "Sample point:  68.0 %",
        "Preset:        5 K (CAN bit-rate list entry 1)"}},
      // one or two digits, with or without 0x
      {{"btr", "1", "0x1c"},
       {"BTR0 01, BTR1 1C (SJA1000, 16 MHz controller clock)",
        "Prescaler:     BRP 1, 4 clock periods per time quantum (tq = 250 ns)",
        "SJW:           1 tq", "TSEG1:         13 tq", "TSEG2:         2 tq", "Sampling:      once",
        "Bit time:      16 tq (1 + 13 + 2) = 4 \u00b5s", "Bit rate:      250 kbit/s",
        "Sample point:  87.5 %", "Preset:        250 K (CAN bit-rate list entry 10)"}},
      {{"btr", "02", "2f"},
       {"BTR0 02, BTR1 2F (SJA1000, 16 MHz controller clock)",
        "Prescaler:     BRP 2, 6 clock periods per time quantum (tq = 375 ns)",
        "SJW:           1 tq", "TSEG1:         16 tq", "TSEG2:         3 tq", "Sampling:      once",
        "Bit time:      20 tq (1 + 16 + 3) = 7.5 \u00b5s", "Bit rate:      133.3 kbit/s",
        "Sample point:  85.0 %"}},
  };
  for (const Case& c : cases) {
    const CliRun r = Cli(c.args);
    EXPECT_EQ(r.code, kExitOk);
    // The whole line list is compared, so a missing or extra line, such as an unexpected Preset,
    // fails.
    EXPECT_EQ(test::Lines(r.out), c.lines) << r.out;
  }
}

// For 250k the output is a title, column heads, the ten best of 80 pairs and a closing note. With
// --all it is 82 lines: every pair plus the two heading lines, and no note.
TEST(Cli, BtrRateListsTheBestPairsFirstAndAllOnRequest) {
  const CliRun best = Cli({"btr", "--rate", "250k"});
  EXPECT_EQ(best.code, kExitOk);
  const std::vector<std::string> lines = test::Lines(best.out);
  // title, column heads, ten pairs, the note on --all
  ASSERT_EQ(lines.size(), 13u) << best.out;
  EXPECT_TRUE(test::Contains(lines[0], "250 kbit/s")) << lines[0];
  EXPECT_EQ(lines[2].rfind("  01   1C    250 kbit/s    87.5 %", 0), 0u) << lines[2];
  EXPECT_TRUE(test::Contains(lines[2], "preset 250 K")) << lines[2];
  EXPECT_EQ(lines[12], "10 of 80 pairs shown; --all lists every one.");

  const CliRun all = Cli({"btr", "--all", "--rate", "250000"});
  EXPECT_EQ(all.code, kExitOk);
  EXPECT_EQ(test::Lines(all.out).size(), 82u);
  // "250k", "250000" and "250 kbit/s" are read as the same rate and give the same output.
  EXPECT_EQ(Cli({"btr", "--rate", "250 kbit/s"}).out, best.out);
}

// When no pair matches, the exit code is kExitCommunication, not kExitUsage, and a rate under 1
// kbit/s is written in bit/s.
TEST(Cli, BtrRateBelowOneKilobitIsShownInBitsPerSecond) {
  const CliRun r = Cli({"btr", "--rate", "1"});
  EXPECT_EQ(r.code, kExitCommunication);
  EXPECT_EQ(test::Lines(r.out).front(),
            "No register pair gives 1 bit/s within 0.1 % on a 16 MHz controller clock. Nearest "
            "rates, each with its best pair:");
}

// The nearest rate comes from pair 00 18: BRP 0 gives 2 periods, so tq = 125 ns; 18 gives TSEG1 9
// and TSEG2 2, making 12 tq = 1.5 µs, about 666.7 kbit/s, sampled at 10/12 = 83.3 %.
TEST(Cli, BtrRateWithoutAnExactPairShowsTheNearestRates) {
  const CliRun r = Cli({"btr", "--rate", "666k"});
  EXPECT_EQ(r.code, kExitCommunication);
  const std::vector<std::string> lines = test::Lines(r.out);
  ASSERT_GE(lines.size(), 3u) << r.out;
  EXPECT_TRUE(test::Contains(lines[0], "No register pair gives 666 kbit/s")) << lines[0];
  EXPECT_EQ(lines[2].rfind("  00   18    666.7 kbit/s  83.3 %", 0), 0u) << lines[2];
  // the preset's own rate, as its label rounds it, is found
  const CliRun preset = Cli({"btr", "--all", "--rate", "666.7k"});
  EXPECT_EQ(preset.code, kExitOk);
  EXPECT_TRUE(test::Contains(preset.out, "  80   B6    666.7 kbit/s  66.7 %")) << preset.out;
}

TEST(Cli, HelpListsEveryCommand) {
  const CliRun r = Cli({"--help"});
  EXPECT_EQ(r.code, kExitOk);
  for (const char* word : {"read",
                           "write FILE",
                           "probe",
                           "default",
                           "encode",
                           "decode",
                           "--port",
                           "--model",
                           "--probe",
                           "--trace",
                           "CORVANE_COM",
                           "ports",
                           "map COMn DEVICE",
                           "--clear",
                           "btr BTR0 BTR1",
                           "--base factory",
                           "--verify",
                           "--strict",
                           "patch",
                           "--rate RATE",
                           "--all",
                           "/dev/serial/by-id",
                           "Summary",
                           "highest status"}) {
    // Each word is a substring match, so it may occur anywhere in the help text, in any order.
    EXPECT_NE(r.out.find(word), std::string::npos) << word;
  }
}

}  // namespace
}  // namespace corvane
