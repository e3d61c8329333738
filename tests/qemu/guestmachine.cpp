/*
 * Finds a kernel and QEMU, builds QEMU's command line, boots the guest and reads back what its
 * init reported on the console. BootGuest runs the QemuCommand line through a shell that merges
 * QEMU's error output into its standard output. It waits for QEMU, with the run capped at
 * machine.limit, then reads the console file QEMU wrote into workDir. ParseGuestReport turns
 * console lines that carry the marker into GuestStep records. A step's "step" line must come
 * before its output lines, because output for a name not yet in the map is dropped.
 */
#include "guestmachine.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "childprocess.h"

namespace corvane::test {
namespace {

namespace fs = std::filesystem;

// "step NAME status=S ms=T"
bool ParseStepLine(const std::string& line, std::string& name, GuestStep& step) {
  std::istringstream words(line);
  std::string word, status, ms;
  // Only the first four words are read, and anything after the ms word is ignored; the first word
  // must be exactly "step".
  if (!(words >> word >> name >> status >> ms) || word != "step") return false;
  if (status.rfind("status=", 0) != 0 || ms.rfind("ms=", 0) != 0) return false;
  // atoi reads past the 7-character "status=" prefix and gives 0 for text that is not a number.
  // For example, "step read-a status=0 ms=812" yields name read-a, status 0 and ms 812.
  step.status = std::atoi(status.c_str() + 7);
  step.ms = std::atoi(ms.c_str() + 3);
  return true;
}

}  // namespace

std::optional<std::string> FindCloudKernel() {
  std::vector<std::string> kernels;
  std::error_code ec;
  // Through the error_code, a missing or unreadable /boot gives no entries, and so nullopt,
  // instead of an exception.
  for (const fs::directory_entry& entry : fs::directory_iterator("/boot", ec)) {
    const std::string name = entry.path().filename().string();
    if (name.rfind("vmlinuz-", 0) == 0 && name.ends_with("-cloud-amd64"))
      kernels.push_back(entry.path().string());
  }
  if (kernels.empty()) return std::nullopt;
  // strverscmp compares runs of digits as numbers, so vmlinuz-6.10.0-cloud-amd64 beats
  // vmlinuz-6.9.0-cloud-amd64, which plain string order would put first.
  return *std::max_element(kernels.begin(), kernels.end(), [](const auto& a, const auto& b) {
    return strverscmp(a.c_str(), b.c_str()) < 0;
  });
}

std::optional<std::string> FindProgram(const std::string& name) {
  const char* path = std::getenv("PATH");
  // With PATH unset, only /usr/bin and /bin are searched.
  std::istringstream folders(path != nullptr ? path : "/usr/bin:/bin");
  for (std::string folder; std::getline(folders, folder, ':');) {
    const std::string candidate = folder + "/" + name;
    // Folders are tried in PATH order, and the first executable match wins.
    if (::access(candidate.c_str(), X_OK) == 0) return candidate;
  }
  return std::nullopt;
}

std::vector<std::string> QemuCommand(const std::string& qemu, const GuestMachine& machine,
                                     const std::string& consoleFile) {
  // ttyS0 is written to consoleFile, serialDevices become ttyS1 onward in their order, and
  // extraArgs go last.
  std::vector<std::string> argv{
      qemu, "-accel", "tcg", "-nodefaults", "-no-user-config", "-display", "none", "-m", "512M",
      "-no-reboot", "-kernel", machine.kernel, "-initrd", machine.initramfs,
      // quiet: only the init's reports (level 2) and
      // failures reach the console.
      "-append", "console=ttyS0 quiet panic=-1 printk.devkmsg=on printk.time=0", "-serial",
      "file:" + consoleFile};
  for (const std::string& device : machine.serialDevices) {
    argv.push_back("-serial");
    argv.push_back(device);
  }
  argv.insert(argv.end(), machine.extraArgs.begin(), machine.extraArgs.end());
  return argv;
}

GuestRun BootGuest(const std::string& qemu, const GuestMachine& machine,
                   const std::string& workDir) {
  const std::string consoleFile = workDir + "/console.log";
  // QEMU's complaints (a device it cannot open, a kernel it cannot load)
  // come on its error output: the shell puts them beside the rest.
  std::vector<std::string> argv{"/bin/sh", "-c", "exec \"$0\" \"$@\" 2>&1"};
  const std::vector<std::string> qemuArgs = QemuCommand(qemu, machine, consoleFile);
  argv.insert(argv.end(), qemuArgs.begin(), qemuArgs.end());
  const ChildRun qemuRun =
      RunChild(argv, {}, std::chrono::duration_cast<std::chrono::milliseconds>(machine.limit));
  GuestRun run;
  run.status = qemuRun.status;
  run.qemuOutput = qemuRun.out;
  run.wallMs = qemuRun.wallMs;
  std::ifstream console(consoleFile, std::ios::binary);
  run.console.assign(std::istreambuf_iterator<char>(console), {});
  return run;
}

GuestReport ParseGuestReport(const std::string& console, const std::string& marker) {
  GuestReport report;
  std::istringstream lines(console);
  for (std::string line; std::getline(lines, line);) {
    // Serial output may end its lines with CR LF, so the CR is removed before the text is
    // compared.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // The marker may follow a kernel log prefix; only the text after its first occurrence is used.
    const std::size_t at = line.find(marker);
    if (at == std::string::npos) continue;
    const std::string text = line.substr(at + marker.size());
    std::string name;
    GuestStep step;
    if (text == "end") {
      report.complete = true;
    } else if (ParseStepLine(text, name, step)) {
      report.steps[name] = step;
    } else if (const std::size_t mark = text.find_first_of(">!"); mark != std::string::npos) {
      name = text.substr(0, mark);
      const std::string rest = text.substr(mark + 1) + "\n";
      // Lines from init go to initOutput whether they were marked '>' or '!'.
      if (name == "init") {
        report.initOutput += rest;
      } else if (auto found = report.steps.find(name); found != report.steps.end()) {
        (text[mark] == '>' ? found->second.out : found->second.err) += rest;
      }
    }
  }
  return report;
}

}  // namespace corvane::test
