// A Linux guest under QEMU's TCG emulator (no KVM needed): a Debian kernel
// (the cloud kernel from /boot, or the full kernel for USB), an initramfs
// as its only file system, the console on its first 16550 UART and its
// further UARTs wired to terminal devices or files of this machine, and
// whatever devices a test adds. What the guest's init reports comes back
// through the kernel log on the console, or on a UART of its own.
#pragma once

#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace corvane::test {

struct GuestMachine {
  std::string kernel;
  std::string initramfs;
  std::vector<std::string> serialDevices;  // the guest's ttyS1, ttyS2, ...: a path or
                                           // a QEMU character device ("file:...")
  std::vector<std::string> extraArgs;      // further devices, character devices, QMP
  std::chrono::seconds limit{300};         // QEMU is killed after this
};

// QEMU's command line for `machine`, its console written to `consoleFile`.
std::vector<std::string> QemuCommand(const std::string& qemu, const GuestMachine& machine,
                                     const std::string& consoleFile);

struct GuestRun {
  int status = -1;         // QEMU's exit status; 128 + signal; -1 never ran
  std::string console;     // what the guest printed on ttyS0
  std::string qemuOutput;  // QEMU's own messages
  double wallMs = 0;       // start of QEMU to its end
};

// The newest Debian cloud kernel in /boot (package linux-image-cloud-amd64),
// nullopt when there is none.
std::optional<std::string> FindCloudKernel();

// A program's path from PATH, nullopt when it is not there.
std::optional<std::string> FindProgram(const std::string& name);

// Boots the guest with `qemu` and waits for it to power off. The console
// is written to a file in `workDir`.
GuestRun BootGuest(const std::string& qemu, const GuestMachine& machine,
                   const std::string& workDir);

// One step of the guest's init: "step NAME status=S ms=T", then lines
// "NAME>text" (standard output) and "NAME!text" (error output).
struct GuestStep {
  int status = -1;
  int ms = -1;
  std::string out;
  std::string err;
};

struct GuestReport {
  std::map<std::string, GuestStep> steps;
  std::string initOutput;  // what the init script itself printed ("init!")
  bool complete = false;   // the closing "end" line came
};

// The guest's report: the console lines that carry `marker`, in order.
GuestReport ParseGuestReport(const std::string& console, const std::string& marker);

}  // namespace corvane::test
