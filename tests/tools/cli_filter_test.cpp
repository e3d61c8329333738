// corvane-cli filter: per-identifier answers, the explanation and --accept.
#include <gtest/gtest.h>

#include <random>
#include <sstream>

#include "acceptancefilter.h"
#include "clitesting.h"
#include "hextext.h"

namespace corvane {
namespace {

using test::CliRun;
using test::Lines;

// Standard input holds the keys of a case under the section line; a case
// without keys stands for the factory values.
CliRun Cli(const std::vector<std::string>& args, const std::string& keys = {}) {
  // Every run gets a section line on standard input; an empty key string becomes the single line
  // CanFrameType=0, so a case that names no keys still hands the tool a section with one key in
  // it.
  return test::RunCliPlain(args, "[CORVANE]\n" + (keys.empty() ? "CanFrameType=0\n" : keys));
}

// Builds an argument list as the head words followed by the tail, in order, so the subcommand and
// the file name always come before any identifiers added from a vector.
std::vector<std::string> Args(std::initializer_list<std::string> head,
                              const std::vector<std::string>& tail) {
  std::vector<std::string> args(head);
  args.insert(args.end(), tail.begin(), tail.end());
  return args;
}

// Identifiers may be hex with 0x or 0X or plain decimal, and each answer line echoes them as hex
// in argument order. In the first case, code 0x100 with mask 0xFF leaves bits 7-0 free, so 0x100
// to 0x1FF pass; 255 (0x0FF) fails on bit 8, and 512 and 0x7FF fail on bits 9 and 10.
TEST(CliFilter, AnswersPerIdentifierInOrder) {
  struct Case {
    const char* file;
    std::vector<std::string> ids;
    std::string out;
  };
  const Case cases[] = {
      {"CanAcptCode=00 00 01 00\nCanAcptMask=00 00 00 FF\n",
       {"0x100", "255", "0x1ff", "512", "0X7FF"},
       "0x100 accepted\n0x0FF rejected\n0x1FF accepted\n0x200 rejected\n0x7FF rejected\n"},
      // the factory file: single filter, mask all ones
      {"", {"0", "2047"}, "0x000 accepted\n0x7FF accepted\n"},
      // bits above the identifier are not sent: 09 23 compares as 0x123
      {"CanAcptCode=00 00 09 23\nCanAcptMask=00 00 00 00\n",
       {"0x123", "0x122"},
       "0x123 accepted\n0x122 rejected\n"},
      {"CanFiterMode=0\nCanAcptCodeRight=01 00\nCanAcptMaskRight=00 FF\n"
       "CanAcptCodeLeft=02 00\nCanAcptMaskLeft=00 0F\n",
       {"0x1AB", "0x20F", "0x210"},
       "0x1AB accepted\n0x20F accepted\n0x210 rejected\n"},
      {"CanFrameType=1\nCanAcptCode=12 34 56 78\nCanAcptMask=00 00 00 FF\n",
       {"0x12345600", "0x123456FF", "0x12345700"},
       "0x12345600 accepted\n0x123456FF accepted\n0x12345700 rejected\n"},
      // dual extended: ID.12-0 are never compared
      {"CanFrameType=1\nCanFiterMode=0\nCanAcptCodeRight=AB CD\nCanAcptMaskRight=00 00\n"
       "CanAcptCodeLeft=AB CD\nCanAcptMaskLeft=00 00\n",
       {"0x1579A000", "0x1579BFFF", "0x1579C000"},
       "0x1579A000 accepted\n0x1579BFFF accepted\n0x1579C000 rejected\n"},
  };
  for (const Case& c : cases) {
    // Failures are labelled with the file text of the case, because several cases share the same
    // identifiers.
    SCOPED_TRACE(c.file);
    const CliRun r = Cli(Args({"filter", "-"}, c.ids), c.file);
    EXPECT_EQ(r.code, kExitOk) << r.err;
    EXPECT_EQ(r.out, c.out);
  }
}

// The valid 0x001 goes ahead of the bad identifier, so the empty standard output shows that every
// identifier is checked before any answer is printed. 0x800 (2048) is one past the 11-bit range,
// and 0x100000000 does not fit in 32 bits at all.
TEST(CliFilter, RefusesIdentifiersThatDoNotFitWithNothingPrinted) {
  struct Case {
    const char* file;
    std::string id;
    std::string message;
  };
  const Case cases[] = {
      {"", "0x800", "0x800 does not fit a standard identifier (11 bits, at most 0x7FF)"},
      {"", "2048", "2048 does not fit a standard identifier"},
      {"CanFrameType=1\n", "0x20000000", "does not fit an extended identifier (29 bits"},
      {"", "0x1G", "not an identifier: '0x1G'"},
      {"", "12a", "not an identifier: '12a'"},
      {"", "0x100000000", "not an identifier"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    const CliRun r = Cli({"filter", "-", "0x001", c.id}, c.file);
    EXPECT_EQ(r.code, kExitUsage);
    EXPECT_EQ(r.out, "");
    EXPECT_TRUE(test::Contains(r.err, c.message)) << r.err;
  }
}

// With a file and no identifiers, the tool explains the filter instead. In the first case, mask
// 0x40F frees bits 10 and 3-0, which gives 2^5 = 32 identifiers: 0x120 to 0x12F, and the same run
// with bit 10 set. The register line is the identifier shifted to the top of 32 bits: 0x120 << 21
// = 0x24000000. AMR also sets the 21 bits below the identifier, giving 0x81FFFFFF.
TEST(CliFilter, ExplainsEachMode) {
  struct Case {
    const char* file;
    std::string out;
  };
  // In the dual extended case, each filter compares 8 bits of 29, so each accepts 2^21 = 2097152
  // identifiers. Their compared bits (20-13 and 28-21) do not overlap, so 2^13 = 8192 identifiers
  // pass both, and the union is 4194304 - 8192 = 4186112. In the dual standard case, filter 2's
  // run lies inside filter 1's, so the union stays at 256.
  const Case cases[] = {
      {"CanAcptCode=00 00 01 20\nCanAcptMask=00 00 04 0F\n",
       "Standard frames (11-bit identifiers), single filter: CanAcptCode=00 00 01 20, "
       "CanAcptMask=00 00 04 0F\n"
       "Registers: ACR0-3 24 00 00 00, AMR0-3 81 FF FF FF\n"
       "Compares identifier bits 9-4, ignores bits 10, 3-0\n"
       "Accepts 0x120 to 0x12F and 0x520 to 0x52F: 32 of 2048\n"},
      {"CanAcptCode=FF FF FF FF\nCanAcptMask=00 00 00 00\n",
       "Standard frames (11-bit identifiers), single filter: CanAcptCode=FF FF FF FF, "
       "CanAcptMask=00 00 00 00\n"
       "Registers: ACR0-3 FF E0 00 00, AMR0-3 00 1F FF FF\n"
       "Note: CanAcptCode=FF FF FF FF has bits above ID.10; the block cannot carry them, so "
       "they are not compared\n"
       "Compares identifier bits 10-0, ignores none\n"
       "Accepts 0x7FF: 1 of 2048\n"},
      {"CanFrameType=1\nCanAcptMask=1F FF FF FF\n",
       "Extended frames (29-bit identifiers), single filter: CanAcptCode=00 00 00 00, "
       "CanAcptMask=1F FF FF FF\n"
       "Registers: ACR0-3 00 00 00 00, AMR0-3 FF FF FF FF\n"
       "Compares no identifier bits, ignores bits 28-0\n"
       "Accepts every identifier: 536870912 of 2^29\n"},
      {"CanFiterMode=0\nCanAcptCodeRight=01 00\nCanAcptMaskRight=00 FF\n"
       "CanAcptCodeLeft=09 20\nCanAcptMaskLeft=00 0F\n",
       "Standard frames (11-bit identifiers), dual filter: a frame passes when either filter "
       "accepts it\n"
       "Registers: ACR0-3 20 00 24 00, AMR0-3 1F FF 01 FF\n"
       "Filter 1 (right-hand boxes, ACR0-1/AMR0-1): CanAcptCodeRight=01 00, "
       "CanAcptMaskRight=00 FF\n"
       "  Compares identifier bits 10-8, ignores bits 7-0\n"
       "  Accepts 0x100 to 0x1FF: 256 of 2048\n"
       "Filter 2 (left-hand boxes, ACR2-3/AMR2-3): CanAcptCodeLeft=09 20, CanAcptMaskLeft=00 0F\n"
       "  Note: CanAcptCodeLeft=09 20 has bits above ID.10; the block cannot carry them, so "
       "they are not compared\n"
       "  Compares identifier bits 10-4, ignores bits 3-0\n"
       "  Accepts 0x120 to 0x12F: 16 of 2048\n"
       "Both filters together: 256 of 2048 standard identifiers\n"},
      {"CanFrameType=1\nCanFiterMode=0\nCanAcptCodeRight=AB CD\nCanAcptMaskRight=FF 00\n"
       "CanAcptCodeLeft=12 34\nCanAcptMaskLeft=00 FF\n",
       "Extended frames (29-bit identifiers), dual filter: a frame passes when either filter "
       "accepts it\n"
       "Registers: ACR0-3 AB CD 12 34, AMR0-3 FF 00 00 FF\n"
       "Each filter compares at most ID.28-13; ID.12-0 are never compared\n"
       "Filter 1 (right-hand boxes, ACR0-1/AMR0-1): CanAcptCodeRight=AB CD, "
       "CanAcptMaskRight=FF 00\n"
       "  Compares identifier bits 20-13, ignores bits 28-21, 12-0\n"
       "  Accepts identifiers matching x xxxx xxx1 1001 101x xxxx xxxx xxxx (ID.28 first; x: "
       "either value): 2097152 of 2^29\n"
       "Filter 2 (left-hand boxes, ACR2-3/AMR2-3): CanAcptCodeLeft=12 34, CanAcptMaskLeft=00 FF\n"
       "  Compares identifier bits 28-21, ignores bits 20-0\n"
       "  Accepts 0x02400000 to 0x025FFFFF: 2097152 of 2^29\n"
       "Both filters together: 4186112 of 2^29 extended identifiers\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const CliRun r = Cli({"filter", "-"}, c.file);
    EXPECT_EQ(r.code, kExitOk) << r.err;
    EXPECT_EQ(r.out, c.out);
  }
}

// The identifiers an "Accepts ..." line names, as flags over the 2048
// standard identifiers.
std::vector<bool> AcceptedByText(const std::string& line) {
  // Parses the text between "Accepts " and the last ": ", which takes one of three forms: the
  // words every identifier, a bit pattern, or runs joined by commas and "and".
  std::vector<bool> set(2048, false);
  const std::string what =
      line.substr(line.find("Accepts ") + 8, line.rfind(": ") - line.find("Accepts ") - 8);
  if (what == "every identifier") return std::vector<bool>(2048, true);
  if (what.rfind("identifiers matching ", 0) == 0) {
    std::string bits;
    // "identifiers matching " is 21 characters. The next 13 are an 11-bit pattern written in
    // groups of 3, 4 and 4; once the spaces are dropped, bits[0] is ID.10, so bits[10 - b] is
    // ID.b.
    for (char ch : what.substr(21, 13))
      if (ch != ' ') bits += ch;
    for (std::uint32_t id = 0; id < 2048; ++id) {
      bool match = true;
      for (int b = 0; b < 11; ++b) {
        const char want = bits[10 - b];
        match = match && (want == 'x' || (want == '1') == ((id >> b & 1) != 0));
      }
      set[id] = match;
    }
    return set;
  }
  std::string runs = what;
  // Turning each " and " into ", " lets a single split on commas yield every run, as in "0x120 to
  // 0x12F and 0x520 to 0x52F".
  for (std::size_t at; (at = runs.find(" and ")) != std::string::npos;) runs.replace(at, 5, ", ");
  std::istringstream items(runs);
  for (std::string item; std::getline(items, item, ',');) {
    std::uint32_t first = 0, last = 0;
    char to[3] = {};
    // A lone value scans one field and becomes a run of one; %2s takes the word "to", and any
    // other shape fails the check below.
    const int n = std::sscanf(item.c_str(), " 0x%x %2s 0x%x", &first, to, &last);
    if (n == 1) last = first;
    EXPECT_TRUE(n == 1 || (n == 3 && std::string(to) == "to")) << item;
    // Flags beyond 0x7FF are never set, so a run that reaches past the standard range cannot index
    // out of the vector.
    for (std::uint32_t id = first; id <= last && id < 2048; ++id) set[id] = true;
  }
  return set;
}

// For random codes and masks: the explanation's runs, patterns and counts
// against the per-identifier answers for all 2048 standard identifiers.
TEST(CliFilter, ExplanationAgreesWithTheAnswerForEveryIdentifier) {
  // The fixed seed gives the same 40 files on every run. In sparse, each bit is set with
  // probability 1/4 × 3/4 = 3/16, so masks free few bits and the accepted sets stay mixed instead
  // of covering nearly everything.
  std::mt19937 random(99);
  std::vector<std::string> everyId;
  for (int id = 0; id < 2048; ++id) everyId.push_back(std::to_string(id));
  for (int i = 0; i < 40; ++i) {
    const auto sparse = [&](int bytes) {
      return FormatHexValue(random() & random() & (random() | random()), bytes);
    };
    // Even rounds are single and odd rounds are dual. Every file carries both the four-byte keys
    // and the Left/Right keys, so the mode line alone decides which of them apply.
    const bool dual = i % 2;
    std::string file = "CanFiterMode=" + std::string(dual ? "0" : "1") + "\n";
    file += "CanAcptCode=" + FormatHexValue(random(), 4) + "\nCanAcptMask=" + sparse(4) + "\n";
    file += "CanAcptCodeLeft=" + FormatHexValue(random(), 2) + "\nCanAcptMaskLeft=" + sparse(2) +
            "\nCanAcptCodeRight=" + FormatHexValue(random(), 2) +
            "\nCanAcptMaskRight=" + sparse(2) + "\n";
    SCOPED_TRACE(file);
    const CliRun explained = Cli({"filter", "-"}, file);
    // Passing all 2048 identifiers as decimal, in ascending order, makes the index of each answer
    // line equal to its identifier.
    const CliRun answers = Cli(Args({"filter", "-"}, everyId), file);
    ASSERT_EQ(explained.code, kExitOk);
    ASSERT_EQ(answers.code, kExitOk);
    const std::vector<std::string> answerLines = Lines(answers.out);
    ASSERT_EQ(answerLines.size(), 2048u);

    std::vector<bool> union_(2048, false);
    // In single mode only one line starts with Accepts; in dual mode there is one per filter, and
    // the union of their sets must equal the per-identifier answers. The "Both filters together"
    // line holds no "Accepts " and is checked separately.
    for (const std::string& line : Lines(explained.out)) {
      if (line.find("Accepts ") == std::string::npos) continue;
      const std::vector<bool> set = AcceptedByText(line);
      const auto count = std::count(set.begin(), set.end(), true);
      // The count printed on each Accepts line must equal the number of identifiers its own text
      // names.
      EXPECT_TRUE(test::Contains(line, ": " + std::to_string(count) + " of 2048")) << line;
      for (int id = 0; id < 2048; ++id) union_[id] = union_[id] || set[id];
    }
    int accepted = 0;
    for (int id = 0; id < 2048; ++id) {
      const bool answer = answerLines[id].ends_with(" accepted");
      ASSERT_EQ(answer, union_[id]) << answerLines[id];
      accepted += answer;
    }
    // The combined count appears only in dual explanations, and it must equal the number of
    // accepted answers, with overlap counted once.
    if (dual) {
      EXPECT_TRUE(test::Contains(
          explained.out, "Both filters together: " + std::to_string(accepted) + " of 2048"));
    }
  }
}

// The comment line counts what the fragment admits. With --mode single, three runs (16 + 16 + 1 =
// 33 asked for) need mask 0x6DF, which frees 9 bits, so 512 pass and 479 of them were not asked
// for. With dual, 0x7FF goes exactly into one filter and the two 16-wide runs into the other, so
// only 33 pass. In the extended dual case, each filter compares 16 bits and so admits 2^13, giving
// 16384 in total.
TEST(CliFilter, AcceptPrintsAFragmentForWrite) {
  struct Case {
    std::vector<std::string> args;
    std::string out;
  };
  const Case cases[] = {
      {{"--accept", "0x100-0x1FF"},
       "[CORVANE]\nCanFrameType=0\nCanFiterMode=1\nCanAcptCode=00 00 01 00\n"
       "CanAcptMask=00 00 00 FF\n; accepts 256 identifiers: 256 asked for, 0 others\n"},
      {{"--accept", "0x120-0x12F, 0x520-0x52F,2047", "--mode", "single"},
       "[CORVANE]\nCanFrameType=0\nCanFiterMode=1\nCanAcptCode=00 00 01 20\n"
       "CanAcptMask=00 00 06 DF\n; accepts 512 identifiers: 33 asked for, 479 others\n"},
      {{"--accept", "0x120-0x12F,0x520-0x52F,0x7FF", "--mode", "dual", "--frame", "std"},
       "[CORVANE]\nCanFrameType=0\nCanFiterMode=0\nCanAcptCodeLeft=07 FF\n"
       "CanAcptCodeRight=01 20\nCanAcptMaskLeft=00 00\nCanAcptMaskRight=04 0F\n"
       "; accepts 33 identifiers: 33 asked for, 0 others\n"},
      {{"--accept", "0x18FEF000-0x18FEFFFF", "--frame", "ext"},
       "[CORVANE]\nCanFrameType=1\nCanFiterMode=1\nCanAcptCode=18 FE F0 00\n"
       "CanAcptMask=00 00 0F FF\n; accepts 4096 identifiers: 4096 asked for, 0 others\n"},
      {{"--accept", "0x18FEF000-0x18FEFFFF,0x0CF00400", "--frame", "ext", "--mode", "dual"},
       "[CORVANE]\nCanFrameType=1\nCanFiterMode=0\nCanAcptCodeLeft=C7 F7\n"
       "CanAcptCodeRight=67 80\nCanAcptMaskLeft=00 00\nCanAcptMaskRight=00 00\n"
       "; accepts 16384 identifiers: 4097 asked for, 12287 others\n"},
  };
  for (const Case& c : cases) {
    // The trace names the accept list, the element right after --accept.
    SCOPED_TRACE(c.args[1]);
    const CliRun r = Cli(Args({"filter"}, c.args));
    EXPECT_EQ(r.code, kExitOk) << r.err;
    EXPECT_EQ(r.out, c.out);
  }
}

// The fragment read back as a file: every asked-for identifier accepted,
// and the others exactly as many as the comment says.
TEST(CliFilter, AcceptedFragmentPassesTheAskedIdentifiersAndCountsTheOthers) {
  // Each run starts near a random centre: its low 6 bits vary, and one time in five bit 10 is
  // flipped, so runs mostly cluster with an occasional far one. A run is at most 20 long and is
  // capped at 0x7FF. Runs may overlap, and the flags count each identifier once.
  std::mt19937 random(12);
  std::vector<std::string> everyId;
  for (int id = 0; id < 2048; ++id) everyId.push_back(std::to_string(id));
  for (int i = 0; i < 30; ++i) {
    std::vector<bool> asked(2048, false);
    std::string list;
    const std::uint32_t centre = random() & 0x7FF;
    for (int n = 1 + random() % 4; n > 0; --n) {
      const std::uint32_t first = (centre ^ (random() & 0x3F) ^ (random() % 5 == 0 ? 0x400 : 0));
      const std::uint32_t last = std::min<std::uint32_t>(0x7FF, first + random() % 20);
      // The run start goes through FormatId and the run end through to_string, so one list mixes
      // both notations.
      list += (list.empty() ? "" : ",") + FormatId(first, FrameFormat::Standard);
      if (last != first) list += "-" + std::to_string(last);
      for (std::uint32_t id = first; id <= last; ++id) asked[id] = true;
    }
    const char* mode = i % 2 ? "dual" : "single";
    SCOPED_TRACE(list + " " + mode);
    const CliRun found = Cli({"filter", "--accept", list, "--mode", mode});
    ASSERT_EQ(found.code, kExitOk) << found.err;
    // The fragment already begins with its section line, so it goes to standard input as it stands
    // rather than through Cli.
    const CliRun answers = test::RunCliPlain(Args({"filter", "-"}, everyId), found.out);
    ASSERT_EQ(answers.code, kExitOk) << answers.err;
    const std::vector<std::string> lines = Lines(answers.out);
    ASSERT_EQ(lines.size(), 2048u);
    int askedCount = 0, others = 0;
    for (int id = 0; id < 2048; ++id) {
      const bool accepted = lines[id].ends_with(" accepted");
      if (asked[id]) {
        EXPECT_TRUE(accepted) << lines[id];
      }
      // askedCount counts distinct asked identifiers and others counts accepted ones outside them;
      // their sum must match the total in the fragment's comment.
      askedCount += asked[id];
      others += accepted && !asked[id];
    }
    EXPECT_TRUE(test::Contains(found.out, "; accepts " + std::to_string(askedCount + others) +
                                              " identifiers: " + std::to_string(askedCount) +
                                              " asked for, " + std::to_string(others) +
                                              " others\n"))
        << found.out;
  }
}

// Every bad list is a usage error with nothing on standard output. An empty item between two
// commas is reported as an empty quoted identifier, and a descending run is reported with its own
// text.
TEST(CliFilter, RefusesBadAcceptLists) {
  struct Case {
    std::vector<std::string> args;
    std::string message;
  };
  const Case cases[] = {
      {{"filter", "--accept", "0x100-0x800"}, "0x800 does not fit a standard identifier"},
      {{"filter", "--accept", "0x20000000", "--frame", "ext"}, "does not fit an extended"},
      {{"filter", "--accept", "0x1FF-0x100"}, "the run 0x1FF-0x100 ends before it starts"},
      {{"filter", "--accept", "0x100,,0x200"}, "not an identifier: ''"},
      {{"filter", "--accept", "0x100", "--frame", "xtd"}, "--frame takes std or ext"},
      {{"filter", "--accept", "0x100", "--mode", "both"}, "--mode takes single or dual"},
      {{"filter", "--accept", "0x100", "my.ini"}, "filter takes 0 arguments"},
      {{"filter", "-", "--frame", "ext"}, "--frame and --mode go with filter --accept"},
      {{"filter"}, "filter takes FILE [ID...] or --accept LIST"},
      {{"btr", "01", "1C", "--accept", "0x1"}, "--accept goes only with filter"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    const CliRun r = Cli(c.args);
    EXPECT_EQ(r.code, kExitUsage);
    EXPECT_EQ(r.out, "");
    EXPECT_TRUE(test::Contains(r.err, c.message)) << r.err;
  }
}

}  // namespace
}  // namespace corvane
