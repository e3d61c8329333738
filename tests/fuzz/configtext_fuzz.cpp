// The configuration file reader on any bytes: the window and corvane-cli
// both hand it whatever a user's file holds.
//
// Input: the whole input is the file's text.
#include <cstdint>
#include <string>
#include <string_view>

#include "configfilerules.h"
#include "configtext.h"
#include "fuzzcheck.h"

namespace corvane::fuzz {
namespace {

std::string Issues(const ConfigText& parsed) {
  std::string text;
  for (const ConfigIssue& issue : parsed.errors)
    text += std::to_string(issue.line) + ": " + issue.message + "\n";
  return text;
}

void CheckParse(std::string_view text) {
  const ConverterConfig base = FactoryConfig(Build::English);
  const ConfigText parsed = ParseConfigText(text, base);

  // A file that cannot be read changes nothing.
  if (!parsed.readable) {
    FUZZ_CHECK(!parsed.errors.empty(), "unreadable without an error");
    FUZZ_CHECK(parsed.config == base, Issues(parsed));
  }
  // The window phrases every issue in its own language by its kind.
  for (const auto* issues : {&parsed.errors, &parsed.warnings}) {
    for (const ConfigIssue& issue : *issues)
      FUZZ_CHECK(issue.kind != ConfigIssueKind::Other, "no kind: " + issue.message);
  }
  for (const ConfigKeyLine& given : parsed.given) {
    FUZZ_CHECK(given.line >= 1, std::string(given.key));
    FUZZ_CHECK(parsed.LineOf(given.key) == given.line,
               "a key given twice: " + std::string(given.key));
  }
  if (!parsed.Accepted()) return;

  // What was taken prints as a file that reads back as the same record,
  // over any base, and complete.
  const std::string printed = FormatConfigText(parsed.config);
  const ConfigText again = ParseConfigText(printed, ConverterConfig{});
  FUZZ_CHECK(again.Accepted(), printed + Issues(again));
  FUZZ_CHECK(again.config == parsed.config, printed);
  FUZZ_CHECK(IsCompleteConfig(again), printed);
}

}  // namespace
}  // namespace corvane::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  corvane::fuzz::CheckParse({reinterpret_cast<const char*>(data), size});
  return 0;
}
