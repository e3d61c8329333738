// The acceptance mask survives a restart and a reconnect: a Write that
// follows sends the mask that was read (or the factory filter on a first
// start), in either build. The converter is a simulator on a real
// pseudo-terminal; what it received is taken from its trace.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QTest>
#include <string>
#include <tuple>
#include <vector>

#include "windowtesting.h"

namespace corvane {
namespace {

using test::BlockHex;
using test::BuildName;
using test::WriteRequests;

// The parameter block of the last write request the converter received, as
// BlockHex spells it ("XX XX ... "), or a text saying there was none.
std::string LastWrittenBlock(const test::SimProcess& sim) {
  const std::vector<std::string> writes = WriteRequests(sim.Stderr());
  if (writes.empty()) return "no write";
  // "F7 F8 01 1C " + 28 bytes + " check"
  return writes.back().substr(12, 28 * 3 - 1) + " ";
}

// Converters whose mask is narrower than the factory's "accept all".
struct Converter {
  const char* tag;  // the case's name
  ConverterConfig values;
};

std::vector<Converter> Converters() {
  ConverterConfig single = FactoryConfig(Build::English);
  single.CanAcptCode = "00 00 01 23";
  single.CanAcptMask = "00 00 07 FF";
  ConverterConfig dual = FactoryConfig(Build::English);
  dual.CanFiterMode = 0;
  dual.CanAcptCodeLeft = "05 55";
  dual.CanAcptCodeRight = "01 00";
  dual.CanAcptMaskLeft = "00 00";
  dual.CanAcptMaskRight = "00 FF";
  return {{"SingleFilter7FF", single}, {"DualFilter", dual}};
}

void PrintTo(const Converter& converter, std::ostream* out) {
  *out << converter.tag;
}

class KeptMaskTest : public test::WindowFixture {
 protected:
  void ConnectAndRead(Build build, const ConverterConfig& converter) {
    StartConverter({"--model", "A", "--block", BlockHex(converter)});
    Open(build);
    Connect();
    ASSERT_TRUE(sheet->Port().IsOpen());
    Click(sheet->ReadButton());
    ASSERT_EQ(boxes.texts.size(), 1u);
    ASSERT_EQ(boxes.texts[0], test::ReadSucceeded(build));
  }

  std::string ConnectAndWrite() {
    Connect();
    EXPECT_TRUE(sheet->Port().IsOpen());
    boxes.texts.clear();
    Click(sheet->WriteButton());
    EXPECT_EQ(boxes.texts.size(), 1u);
    return LastWrittenBlock(sim);
  }
};

class KeptMaskByBuild : public KeptMaskTest, public testing::WithParamInterface<Build> {};

class KeptMaskByBuildAndConverter
    : public KeptMaskTest,
      public testing::WithParamInterface<std::tuple<Build, Converter>> {};

TEST_P(KeptMaskByBuildAndConverter, RestartConnectWriteSendsTheRememberedMask) {
  const auto& [build, converter] = GetParam();
  ConnectAndRead(build, converter.values);
  sheet->close();
  sheet.reset();

  Open(build);
  EXPECT_EQ(ConnectAndWrite(), BlockHex(converter.values));
}

TEST_P(KeptMaskByBuild, FirstStartConnectWriteSendsTheFactoryFilter) {
  StartConverter({"--model", "A"});
  Open(GetParam());
  auto& mask = test::Child<QLineEdit>(sheet->CanPage(), "acptMaskEdit");
  const std::string written = ConnectAndWrite();
  // The custom mask on and all ones: every identifier passes.
  EXPECT_EQ(written, BlockHex(FactoryConfig(Build::English)));
  EXPECT_EQ(mask.text(), QStringLiteral("FF FF FF FF"));
  EXPECT_TRUE(mask.isEnabled());
}

TEST_P(KeptMaskByBuildAndConverter, ReadDisconnectConnectWriteSendsTheMaskRead) {
  const auto& [build, converter] = GetParam();
  ConnectAndRead(build, converter.values);
  Connect();  // disconnect
  ASSERT_FALSE(sheet->Port().IsOpen());
  EXPECT_EQ(ConnectAndWrite(), BlockHex(converter.values));
}

INSTANTIATE_TEST_SUITE_P(Builds, KeptMaskByBuild, testing::Values(Build::English, Build::Chinese),
                         BuildName);

INSTANTIATE_TEST_SUITE_P(
    Cases, KeptMaskByBuildAndConverter,
    testing::Combine(testing::Values(Build::English, Build::Chinese),
                     testing::ValuesIn(Converters())),
    [](const testing::TestParamInfo<std::tuple<Build, Converter>>& info) {
      return BuildName({std::get<0>(info.param), info.index}) + "_" + std::get<1>(info.param).tag;
    });

}  // namespace
}  // namespace corvane
