// A record unlike the factory one, for tests that must tell values read,
// written or shown from the factory's: what a converter holds after a
// technician set it up.
#pragma once

#include "converterconfig.h"

namespace corvane::test {

// The factory record of `build` with a value of its own on every page: a
// Custom bit rate (BTR0/BTR1 4F 2E), extended frames, identifier
// 00 00 01 23 and acceptance mask 00 00 00 FF (single filter, custom
// mask); 115200 bit/s (list position 9) with odd parity; Transparent with
// ID, a gap of 7. The device group is the factory's.
inline ConverterConfig RecordUnlikeFactory(Build build = Build::English) {
  ConverterConfig c = FactoryConfig(build);
  c.SerialBaudrate = 9;
  c.SerialParity = 1;
  c.CanBaudrate = 0;
  c.CanBTR0 = "4F";
  c.CanBTR1 = "2E";
  c.CanFrameType = 1;
  c.CanID = "00 00 01 23";
  c.CanAcptMask = "00 00 00 FF";
  c.TranMode = 1;
  c.TranSpace = 7;
  return c;
}

}  // namespace corvane::test
