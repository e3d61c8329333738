// The faults of torvik-sim against what the tool says of them: for each,
// the result box's first line and a piece of the second line that names
// the case, in English (the CLI's words too) and in the Chinese build.
// The Chinese window probes the converter at Connect, so where the fault
// meets the probe first, the Chinese build says it at Connect.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace corvane::test {

struct OutcomeFault {
  const char* name;
  std::vector<std::string> simArgs;
  // The simulator for the Chinese window, where its probe must pass first
  // or is the one to meet the fault; empty: simArgs.
  std::vector<std::string> zhSimArgs;
  bool write;  // Write rather than Read
  const char* firstLine;
  const char* line;  // a piece of the English second line
  const char* zhFirstLine;
  const char* zhLine;  // a piece of the Chinese second line
  bool zhAtConnect;    // the Chinese build says it at Connect
};

inline std::ostream& operator<<(std::ostream& os, const OutcomeFault& f) {
  return os << f.name;
}

inline const std::vector<OutcomeFault>& OutcomeFaults() {
  static const std::vector<OutcomeFault> faults{
      {"silent",
       {"--silent"},
       {},
       false,
       "Communication Error!",
       ": no byte came back in 4 attempts. The model chosen, TORVIK-A, sets the link speed to "
       "57600 bit/s (TORVIK-A 57600, TORVIK-B 19200): check that it is the converter's model, "
       "then the cable, and that the adapter is an RS-232 one.",
       "设备未连接！",
       "：4 次尝试均未收到任何字节。所选型号 TORVIK-A 将链路速率设为 57600 bit/s",
       true},
      {"silent_write",
       {"--silent"},
       {},
       true,
       "Communication Error!",
       ": no byte came back in 4 attempts.",
       "设备未连接！",
       "：4 次尝试均未收到任何字节。",
       true},
      {"stray_bytes",
       {"--stray", "00 11 22", "--stray-every"},
       {},
       false,
       "Communication Error!",
       ": bytes came back in 4 attempts, but never the whole reply to the request: a link speed "
       "that is not the converter's (the model chosen, TORVIK-A, talks at 57600 bit/s)",
       "设备未连接！",
       "：4 次尝试收到了字节，但始终不是对该请求的完整应答",
       true},
      {"wrong_check_byte",
       {"--bad-check"},
       {},
       false,
       "Communication Error!",
       ": the reply came with a wrong check byte: bytes were damaged on the way",
       "通信出错！",
       "：应答的校验字节错误",
       false},
      {"late_reply",
       {"--delay", "1100"},
       {"--delay", "0,1100"},
       false,
       "Read Configration Successfully!",
       " answered only at attempt 2 of 4: the converter answers slowly, or requests or replies "
       "get lost on the line.",
       "读配置成功！",
       " 直到第 2 次尝试（共 4 次）才应答",
       false},
      {"late_ack",
       {"--delay", "600"},
       {"--delay", "0,600"},
       true,
       "Write Configration Successfully!",
       " answered only at attempt 2 of 4",
       "写配置成功！",
       " 直到第 2 次尝试（共 4 次）才应答",
       false},
      {"vanish_mid_reply",
       {"--vanish-after", "10"},
       {"--vanish-after", "3"},
       false,
       "Communication Error!",
       " has gone away: the adapter was unplugged or lost its connection.",
       "设备未连接！",
       " 已消失：适配器被拔出或失去连接。",
       true},
  };
  return faults;
}

}  // namespace corvane::test
