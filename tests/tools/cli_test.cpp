// corvane-cli in process: formats, exit codes and refused input.
#include "cli.h"

#include <gtest/gtest.h>

#include <sstream>

namespace corvane {
namespace {

struct CliRun {
  int code;
  std::string out;
  std::string err;
};

CliRun Run(std::vector<std::string> args, const std::string& input = {}) {
  std::ostringstream out, err;
  std::istringstream in(input);
  const int code = RunCli(args, {out, err, in});
  return {code, out.str(), err.str()};
}

constexpr const char* kFactoryText =
    "[CORVANE]\n"
    "CanBaudrate=10\nCanBTR0=01\nCanBTR1=1C\nCanFrameType=0\nCanFiterMode=1\n"
    "CanID=00 00 00 00\nCanAcptCode=00 00 00 00\nCanAcptMask=FF FF FF FF\n"
    "SerialBaudrate=4\nSerialParity=0\nSerialDataBit=3\nSerialStopBit=0\nSerialFlowCtrl=2\n"
    "TranMode=0\nTranDir=0\nTranSpace=2\nTranID=0\nTranInfo=0\nTranIdBase=0\nTranLength=1\n"
    "DeviceType=0\nConfigPort=0\n"
    "CanCustomMask=1\nCanAcptCodeLeft=00 00\nCanAcptCodeRight=00 00\n"
    "CanAcptMaskLeft=FF FF\nCanAcptMaskRight=FF FF\n";

constexpr const char* kFactoryBlock =
    "06 08 01 00 0A 01 1C 01 00 00 00 00 FF FF FF FF 01 00 02 00 00 00 00 00 00 00 01 00\n";

TEST(Cli, DefaultPrintsTheFactoryRecordAfterTheRules) {
  const CliRun r = Run({"default"});
  EXPECT_EQ(r.code, kExitOk);
  EXPECT_EQ(r.out, kFactoryText);
}

TEST(Cli, EncodeTakesMissingKeysFromTheFactoryValues) {
  EXPECT_EQ(Run({"encode", "-"}, kFactoryText).out, kFactoryBlock);
  EXPECT_EQ(Run({"encode", "-"}, "").out, kFactoryBlock);
  const CliRun r = Run({"encode", "-"}, "; comment\n\n[CORVANE]\r\nCanFrameType=1\nCanID=1F FF FF FF\n");
  EXPECT_EQ(r.code, kExitOk);
  EXPECT_EQ(r.out,
            "06 08 01 00 0A 01 1C 01 00 00 00 00 FF FF FF FF 01 00 02 00 00 80 FF FF FF F8 01 00\n");
}

TEST(Cli, DecodeAcceptsEitherCaseWithOrWithoutBlanks) {
  const CliRun spaced = Run({"decode", "06 08 01 00 0a 01 1c 01 00 00 00 00 ff ff ff ff",
                             "01 00 02 00 00 00 00 00 00 00 01 00"});
  const CliRun packed =
      Run({"decode", "060801000A011C0100000000FFFFFFFF0100020000000000000000010 0"});
  EXPECT_EQ(spaced.code, kExitOk);
  EXPECT_EQ(spaced.out, packed.out);
  // decoding starts from the Initial values: the mask keeps 11 bits, the
  // halves and the unsent serial fields are the Initial ones
  EXPECT_NE(spaced.out.find("CanAcptMask=00 00 07 FF\n"), std::string::npos);
  EXPECT_NE(spaced.out.find("CanCustomMask=1\n"), std::string::npos);
  EXPECT_NE(spaced.out.find("CanBTR0=01\n"), std::string::npos);
}

TEST(Cli, EncodeThenDecodeKeepsTheValues) {
  const std::string text =
      "CanFrameType=1\nCanFiterMode=0\nCanAcptCodeLeft=12 34\nCanAcptCodeRight=AB CD\n"
      "CanAcptMaskLeft=00 FF\nCanAcptMaskRight=FF 00\nTranMode=2\nTranSpace=9\nSerialParity=3\n";
  const CliRun encoded = Run({"encode", "-"}, text);
  ASSERT_EQ(encoded.code, kExitOk);
  const CliRun decoded = Run({"decode", encoded.out});
  ASSERT_EQ(decoded.code, kExitOk);
  for (const char* line : {"CanAcptCode=12 34 AB CD\n", "CanAcptMask=00 FF FF 00\n", "TranMode=2\n",
                           "TranSpace=9\n", "SerialParity=3\n", "CanFiterMode=0\n"}) {
    EXPECT_NE(decoded.out.find(line), std::string::npos) << line;
  }
}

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
      {{"encode", "/nonexistent/file.ini"}, "", "cannot read /nonexistent/file.ini"},
      // the file is refused before any port is opened
      {{"write", "-", "--port", "/dev/nonexistent-port"}, "Bad\n", "<stdin>:1: expected Key=Value"},
  };
  for (const Case& k : cases) {
    const CliRun r = Run(k.args, k.input);
    EXPECT_EQ(r.code, kExitUsage) << k.message;
    EXPECT_NE(r.err.find(k.message), std::string::npos) << r.err;
    EXPECT_EQ(r.out, "") << k.message;
  }
}

TEST(Cli, PortThatCannotBeOpenedIsReportedWithTheReason) {
  const CliRun r = Run({"read", "--port", "/dev/nonexistent-port"});
  EXPECT_EQ(r.code, kExitUsage);
  EXPECT_EQ(r.err.rfind("Invalid serial port!\n", 0), 0u) << r.err;
  EXPECT_NE(r.err.find("/dev/nonexistent-port"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("No such file or directory"), std::string::npos) << r.err;
}

TEST(Cli, HelpListsEveryCommand) {
  const CliRun r = Run({"--help"});
  EXPECT_EQ(r.code, kExitOk);
  for (const char* word : {"read", "write FILE", "probe", "default", "encode", "decode", "--port",
                           "--model", "--probe", "--trace", "CORVANE_COM"}) {
    EXPECT_NE(r.out.find(word), std::string::npos) << word;
  }
}

}  // namespace
}  // namespace corvane
