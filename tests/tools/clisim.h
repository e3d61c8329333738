// corvane-cli against torvik-sim children on real pseudo-terminals: a
// fixture with its own port map, and what a converter holding a block looks
// like on the command line.
#pragma once

#include <gtest/gtest.h>

#include <QString>
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "clitesting.h"
#include "recordrules.h"
#include "configtext.h"
#include "hexbytes.h"
#include "parameterblock.h"
#include "portmap.h"
#include "simprocess.h"

namespace corvane::test {

inline constexpr const char* kOtherBlock =
    "01 08 01 02 03 00 14 00 12 34 56 78 00 00 00 FF 02 01 05 01 01 80 FF FF FF F8 04 02";

inline constexpr const char* kEdited =
    "[CORVANE]\nCanBaudrate=13\nCanBTR0=80\nCanBTR1=B6\nCanFrameType=1\nCanID=00 00 12 34\n"
    "SerialBaudrate=9\nSerialParity=1\nTranMode=2\nTranSpace=7\nTranID=1\nTranLength=3\n";

// What `read` prints for a converter holding `block`: the decoded record,
// with the code and mask keys the filter mode does not send matching those
// it sends.
inline std::string RecordOf(const std::string& blockHex) {
  const std::vector<std::uint8_t> bytes = Bytes(blockHex);
  EXPECT_EQ(bytes.size(), kParameterBlockSize) << blockHex;
  ParameterBlock block{};
  std::copy_n(bytes.begin(), std::min(bytes.size(), block.size()), block.begin());
  ConverterConfig config;
  DecodeParameterBlock(block, config);
  AlignUnusedFilterTexts(config);
  return FormatConfigText(config);
}

inline std::string BlockOf(const std::string& configText) {
  const CliRun encoded = RunCliPlain({"encode", "-"}, configText);
  EXPECT_EQ(encoded.code, kExitOk) << encoded.err;
  return encoded.out;
}

class CliSimTest : public testing::Test {
 protected:
  void SetUp() override {
    for (int n = 1; n <= 8; ++n)
      m_env.push_back(std::make_unique<ScopedEnv>("CORVANE_COM" + std::to_string(n), nullptr));
  }

  // Starts one more simulator; returns its port.
  std::string StartSim(const std::vector<std::string>& args) {
    return StartTracedSim(args, false).PtyPath();
  }

  // Starts one more simulator, with its --trace kept when `traced`.
  SimProcess& StartTracedSim(std::vector<std::string> args, bool traced = true) {
    if (traced) args.push_back("--trace");
    m_sims.push_back(std::make_unique<SimProcess>());
    EXPECT_TRUE(m_sims.back()->Start(args, traced)) << m_sims.back()->Error();
    return *m_sims.back();
  }

  CliRun Cli(const std::vector<std::string>& args, const std::string& input = {}) {
    return test::RunCliWith(args, {&m_map, m_roots, m_locks.Path()}, input);
  }

  TempDir m_dir;
  TempDir m_locks;  // lock files of this test's ports, not /var/lock
  std::vector<std::unique_ptr<ScopedEnv>> m_env;
  std::vector<std::unique_ptr<SimProcess>> m_sims;
  const std::string m_settings = m_dir / "config/CORVANE/CORVANE.conf";
  PortMap m_map{QString::fromStdString(m_settings)};
  DeviceRoots m_roots{m_dir / "dev", m_dir / "sys", m_dir / "dev/serial/by-id", m_dir / "proc"};
};

}  // namespace corvane::test
