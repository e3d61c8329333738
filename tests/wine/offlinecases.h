// The commands that need no converter, with their inputs: one table that
// both builds run, the Linux build in process and the Windows build under
// Wine, and whose output must be the same text (line ends aside). Files
// are planted in the working folder of both; Windows editors write CRLF
// line ends, so several inputs come in that form.
#pragma once

#include <string>
#include <vector>

namespace corvane::test {

struct OfflineFile {
  const char* name;
  std::string contents;
  bool folder = false;  // a folder of that name instead
};

struct OfflineCase {
  const char* name;  // for the test's name: letters, digits and _
  std::vector<std::string> args;
  std::string input = {};  // standard input
};

// LF line ends turned into CRLF.
inline std::string Crlf(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

inline const std::string kOfflineEdited =
    "[CORVANE]\nCanBaudrate=13\nCanBTR0=80\nCanBTR1=B6\nCanFrameType=1\nCanID=00 00 12 34\n"
    "SerialBaudrate=9\nSerialParity=1\nTranMode=2\nTranSpace=7\nTranID=1\nTranLength=3\n";

inline const std::string kOfflineDual =
    "[CORVANE]\nCanFiterMode=0\nCanAcptCodeLeft=05 55\nCanAcptCodeRight=01 00\n"
    "CanAcptMaskLeft=00 00\nCanAcptMaskRight=00 FF\n";

inline const std::string kOfflineExtendedDual =
    "[CORVANE]\nCanFrameType=1\nCanFiterMode=0\nCanAcptCodeRight=C7 F7\n"
    "CanAcptMaskRight=00 00\nCanAcptCodeLeft=AB CD\nCanAcptMaskLeft=FF 00\n";

inline const std::vector<OfflineFile>& OfflineFiles() {
  static const std::vector<OfflineFile> files{
      {"edited.ini", kOfflineEdited},
      {"edited-crlf.ini", Crlf(kOfflineEdited)},
      {"bom-crlf.ini", "\xEF\xBB\xBF" + Crlf(kOfflineEdited)},
      {"warnings.ini",
       Crlf("[CORVANE]\nTranSpace=300\nTranMode=5\nCanID=00 00 08 00\nCanBaudrate=3\n"
            "CanBTR0=01\nCanBTR1=1C\n")},
      {"refused.ini", Crlf("[CORVANE]\nCanID=123\nCanFilterMode=1\n")},
      {"utf16.ini", std::string("\xFF\xFE[\0C\0O\0R\0V\0A\0N\0E\0]\0\r\0\n\0", 24)},
      // Windows' C runtime ends a text-mode read at Ctrl-Z; the tool must not.
      {"ctrlz.ini", Crlf("[CORVANE]\nTranSpace=5\n\x1A\nTranMode=1\n")},
      {"empty.ini", ""},
      {"single.ini", "[CORVANE]\nCanAcptCode=00 00 01 20\nCanAcptMask=00 00 04 0F\n"},
      {"dual-crlf.ini", Crlf(kOfflineDual)},
      {"folder", "", true},
  };
  return files;
}

inline const std::vector<OfflineCase>& OfflineCases() {
  static const std::vector<OfflineCase> cases{
      {"Help", {"--help"}},
      {"Default", {"default"}},
      {"Decode",
       {"decode",
        "01 08 01 02 03 00 14 00 12 34 56 78 00 00 00 FF 02 01 05 01 01 80 FF FF FF F8 "
        "04 02"}},
      {"DecodeTooShort", {"decode", "01", "02"}},
      {"DecodeNotHex", {"decode", "0G"}},
      {"EncodeLf", {"encode", "edited.ini"}},
      {"EncodeCrlf", {"encode", "edited-crlf.ini"}},
      {"EncodeBomCrlf", {"encode", "bom-crlf.ini"}},
      {"EncodeStdinCrlf", {"encode", "-"}, Crlf(kOfflineEdited)},
      {"EncodeWarnings", {"encode", "warnings.ini"}},
      {"EncodeRefusedValues", {"encode", "refused.ini"}},
      {"EncodeUtf16", {"encode", "utf16.ini"}},
      {"EncodeCtrlZ", {"encode", "ctrlz.ini"}},
      {"EncodeStdinCtrlZ", {"encode", "-"}, Crlf("[CORVANE]\nTranSpace=5\n\x1A\nTranMode=1\n")},
      {"EncodeEmpty", {"encode", "empty.ini"}},
      {"EncodeMissing", {"encode", "missing.ini"}},
      {"EncodeFolder", {"encode", "folder"}},
      // write refuses a bad file before it opens any port
      {"WriteRefusedFile", {"write", "refused.ini", "--port", "COM1"}},
      {"WriteEmptyStdin", {"write", "-", "--port", "COM1"}},
      {"BtrPair", {"btr", "01", "1C"}},
      {"BtrPairPrefixed", {"btr", "0x80", "0xB6"}},
      {"BtrThreeDigits", {"btr", "100", "1C"}},
      {"BtrRate", {"btr", "--rate", "250k"}},
      {"BtrRateAll", {"btr", "--rate", "125k", "--all"}},
      {"BtrRateFractional", {"btr", "--rate", "666.7k"}},
      {"BtrRateNone", {"btr", "--rate", "1.5M"}},
      {"FilterSingle", {"filter", "single.ini"}},
      {"FilterDualCrlf", {"filter", "dual-crlf.ini"}},
      {"FilterIds", {"filter", "dual-crlf.ini", "0x1A0", "0x555", "0x556"}},
      {"FilterExtendedDualStdin", {"filter", "-"}, Crlf(kOfflineExtendedDual)},
      {"FilterAccept", {"filter", "--accept", "0x100-0x1FF,0x555"}},
      {"FilterAcceptDual", {"filter", "--accept", "0x100-0x1FF,0x555", "--mode", "dual"}},
      {"FilterAcceptExtendedDual",
       {"filter", "--accept", "0x18FEF000-0x18FEFFFF,0x0CF00400", "--frame", "ext", "--mode",
        "dual"}},
      {"FilterAcceptTooWide", {"filter", "--accept", "0x800"}},
      {"UnknownCommand", {"frobnicate"}},
      {"OptionRefused", {"default", "--port", "COM1"}},
      {"NoCommand", {}},
  };
  return cases;
}

}  // namespace corvane::test
