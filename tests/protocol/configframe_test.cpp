/*
 * Pins the configuration frames byte for byte: the read request, the probe for each model, a write
 * frame carrying the English factory record, and acknowledgements. It also fixes when received
 * bytes count as the acknowledgement for a command, and which model numbers have a probe.
 */
#include "configframe.h"

#include <gtest/gtest.h>

#include "hexbytes.h"

namespace corvane {
namespace {

using test::Bytes;
using test::Hex;

TEST(ConfigFrame, CompleteFramesMatchTheWireTable) {
  EXPECT_EQ(Hex(BuildReadRequest()), "F7 F8 03 01 AA A7");
  EXPECT_EQ(Hex(BuildProbeRequest(0)), "F7 F8 02 04 20 05 04 01 29");
  EXPECT_EQ(Hex(BuildProbeRequest(1)), "F7 F8 02 04 20 05 06 01 2B");
  EXPECT_EQ(Hex(BuildParameterFrame(FrameCommand::WriteParameters,
                                    EncodeParameterBlock(FactoryConfig(Build::English)))),
            "F7 F8 01 1C 06 08 01 00 0A 01 1C 01 00 00 00 00 FF FF FF FF 01 00 02 00 00 00 00 00 "
            "00 00 01 00 09");
  // An acknowledgement carries the acknowledged command in its third byte, so 01 and 02 give
  // frames that differ there and in the check byte.
  EXPECT_EQ(Hex(BuildAck(0x01)), "F7 F8 01 13 1D");
  EXPECT_EQ(Hex(BuildAck(0x02)), "F7 F8 02 13 1E");
}

TEST(ConfigFrame, AcknowledgementComparison) {
  struct Case {
    const char* bytes;
    std::uint8_t command;
    bool ack;
  };
  // The acknowledgement must start at the first byte and be complete, with the right command,
  // fourth byte and check byte. Bytes after it are allowed.
  for (const Case& k : {Case{"F7 F8 01 13 1D", 1, true}, Case{"F7 F8 01 13 1D 55 66", 1, true},
                        Case{"F7 F8 03 13 1F", 1, false}, Case{"F7 F8 01 14 1A", 1, false},
                        Case{"F7 F8 01 13 1C", 1, false}, Case{"F7 F8 01 13", 1, false},
                        Case{"00 F7 F8 01 13 1D", 1, false}, Case{"F7 F8 02 13 1E", 2, true},
                        Case{"", 1, false}}) {
    EXPECT_EQ(IsAckFor(Bytes(k.bytes), k.command), k.ack) << k.bytes;
  }
}

TEST(ConfigFrame, ProbeModels) {
  EXPECT_TRUE(IsProbeModel(0));
  EXPECT_TRUE(IsProbeModel(1));
  EXPECT_FALSE(IsProbeModel(2));
  EXPECT_FALSE(IsProbeModel(-1));
}

}  // namespace
}  // namespace corvane
