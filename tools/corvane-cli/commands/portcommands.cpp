// ports and map: what serial devices this machine has, and which of them
// the tool's COM1 to COM8 stand for.
#include <cstddef>
#include <filesystem>
#include <ostream>

#include "clicommand.h"
#include "portdiagnostics.h"
#include "portdiscovery.h"
#include "portmapstore.h"
#include "portname.h"
#include "printabletext.h"

namespace corvane {
namespace {

namespace fs = std::filesystem;

// map refuses any COM number outside this range, and ports lists exactly this range.
constexpr int kFirstCom = PortMapStore::kFirstCom;
constexpr int kLastCom = PortMapStore::kLastCom;

std::string ComName(int n) {
  return "COM" + std::to_string(n);
}

std::string Pad(const std::string& text, std::size_t width) {
  // Every cell ends with at least two spaces. Text at or beyond the width gets exactly two, so
  // "COM10" padded to 4 becomes "COM10  " and pushes only its own row.
  return text.size() >= width ? text + "  " : text + std::string(width - text.size() + 2, ' ');
}

std::string KindText(const SerialDevice& device) {
  switch (device.kind) {
    case DeviceKind::Uart:
      return device.uartType.empty() ? "serial port" : "serial port, UART " + device.uartType;
    case DeviceKind::UsbSerial:
      return "USB serial adapter";
    case DeviceKind::UsbModem:
      return "USB CDC-ACM device";
  }
  // A kind not listed in the switch gets an empty cell.
  return {};
}

// Names of devices and links are whatever a USB string, a udev rule or
// the settings file made them: shown, never obeyed, by the terminal.
std::string Shown(const std::string& name) {
  return PrintableText(name);
}

// " -> /dev/ttyUSB0" when `path` is a link, else nothing.
std::string LinkTarget(const std::string& path) {
  std::error_code ec;
  // canonical follows every link. A missing path, or one that is already canonical, shows no
  // arrow. A relative or unnormalised path that resolves elsewhere does show one.
  const fs::path target = fs::canonical(path, ec);
  if (ec || target == fs::path(path)) return {};
  return " -> " + Shown(target.string());
}

std::string SourceText(const ResolvedPort& r) {
  switch (r.source) {
    case PortSource::Environment:
      // The variable is named with its number, such as CORVANE_COM3 for COM3.
      return "CORVANE_" + ComName(r.comNumber);
    case PortSource::PortMap:
      return "port map";
    case PortSource::Default:
      return "default";
    default:
      return {};
  }
}

std::string MapPath(const CommandContext& c) {
  // This dereferences portMap. The callers reach it only after checking that it is not null.
  return c.environment.portMap->Location();
}

void PrintDevices(const CommandContext& c) {
  const DeviceRoots& roots = c.environment.deviceRoots;
  std::ostream& out = c.streams.out;
  const std::vector<SerialDevice> devices = FindSerialDevices(roots);
  out << "Serial devices:\n";
  if (devices.empty()) {
    out << "  none found (no " << roots.devDir << "/ttyS* with a UART behind it, no ttyUSB*, "
        << "no ttyACM*)\n";
  }
  // Widths are measured on the escaped text, the same text that is printed, so the columns line up
  // even when escaping lengthens a name.
  std::size_t pathWidth = 0, kindWidth = 0;
  for (const SerialDevice& d : devices) {
    pathWidth = std::max(pathWidth, Shown(d.path).size());
    kindWidth = std::max(kindWidth, KindText(d).size());
  }
  // ModemManager is looked up once. Only when it runs is each device asked about, and the possible
  // probes are described after the whole list.
  const std::optional<pid_t> modemManager = FindModemManager(roots);
  std::vector<ModemManagerProbe> probes;
  for (const SerialDevice& d : devices) {
    const DeviceFacts facts = GatherDeviceFacts(d.path, roots, true);
    out << "  " << Pad(Shown(d.path), pathWidth) << Pad(KindText(d), kindWidth)
        << DescribeAccess(facts) << "\n";
    // The by-id links of a device are listed under it, so the user sees the stable name to map.
    for (const std::string& link : d.byIdLinks) out << "    also " << Shown(link) << "\n";
    if (!modemManager) continue;
    if (auto probe = ModemManagerMayProbe(d.path, *modemManager, roots))
      probes.push_back(std::move(*probe));
  }
  out << DescribeModemManagerProbes(probes);

  out << "\nStable names in " << roots.byIdDir << ":\n";
  const std::vector<ByIdLink> links = ListByIdLinks(roots);
  if (links.empty()) out << "  none (no USB serial device plugged in)\n";
  for (const ByIdLink& link : links) {
    out << "  " << Shown(fs::path(link.path).filename().string()) << " -> "
        << (link.target.empty() ? "nothing (dangling)" : Shown(link.target)) << "\n";
  }
}

void PrintComPorts(const CommandContext& c) {
  std::ostream& out = c.streams.out;
  const PortMapLookup lookup = c.PortLookup();
  out << "\nCOM ports (CORVANE_COMn, else the port map";
  if (c.environment.portMap != nullptr) out << " in " << MapPath(c);
  out << ", else /dev/ttyS(n-1)):\n";

  std::vector<ResolvedPort> ports;
  std::size_t deviceWidth = 0;
  // All eight COM names are resolved before printing, so the device column can be sized to the
  // widest entry, link target included.
  for (int n = kFirstCom; n <= kLastCom; ++n) {
    ports.push_back(ResolvePortName(ComName(n), lookup));
    deviceWidth = std::max(
        deviceWidth, Shown(ports.back().device).size() + LinkTarget(ports.back().device).size());
  }
  for (const ResolvedPort& r : ports) {
    const DeviceFacts facts = GatherDeviceFacts(r.device, c.environment.deviceRoots, true);
    out << "  " << Pad(ComName(r.comNumber), 4) << Pad(SourceText(r), 12)
        << Pad(Shown(r.device) + LinkTarget(r.device), deviceWidth) << DescribeAccess(facts)
        << "\n";
  }
}

// One map entry: "  COM2  DEVICE -> TARGET  status".
void PrintEntry(const CommandContext& c, int n, const std::string& device) {
  const DeviceFacts facts = GatherDeviceFacts(device, c.environment.deviceRoots, false);
  c.streams.out << "  " << Pad(ComName(n), 4) << Shown(device) << LinkTarget(device) << "  "
                << DescribeAccess(facts) << "\n";
  // An environment variable for this number wins over the entry, so the entry is marked as
  // overridden.
  if (const auto overridden = ComFromEnvironment(n)) {
    c.streams.out << "        (" << ComEnvironmentVariable(n) << "=" << Shown(*overridden)
                  << " is set and takes precedence)\n";
  }
}

int PrintMap(const CommandContext& c) {
  const std::map<int, std::string> entries = c.environment.portMap->Entries();
  c.streams.out << "Port map in " << MapPath(c) << ":\n";
  if (entries.empty()) c.streams.out << "  empty: COMn stands for CORVANE_COMn or /dev/ttyS(n-1)\n";
  for (const auto& [n, device] : entries) PrintEntry(c, n, device);
  return kExitOk;
}

int PrintOne(const CommandContext& c, int n) {
  // A mapped number shows its entry and status. An unmapped one shows what ResolvePortName falls
  // back to and where that came from.
  if (const auto device = c.environment.portMap->Lookup(n)) {
    PrintEntry(c, n, *device);
    return kExitOk;
  }
  const ResolvedPort r = ResolvePortName(ComName(n), c.PortLookup());
  c.streams.out << ComName(n) << " is not in the port map; it stands for " << Shown(r.device)
                << " (" << SourceText(r) << ")\n";
  return kExitOk;
}

// The map could not be changed: why, and exit status 1.
int CannotUpdate(const CommandContext& c, const std::string& why) {
  c.streams.err << "corvane-cli: cannot update the port map: " << PrintableTextWhole(why) << "\n";
  return kExitCommunication;
}

int ClearOne(const CommandContext& c, int n) {
  // Taken before Clear, since the entry is gone afterwards. Clearing an unmapped number still
  // succeeds and says so.
  const bool wasMapped = c.environment.portMap->Lookup(n).has_value();
  std::string why;
  if (!c.environment.portMap->Clear(n, &why)) return CannotUpdate(c, why);
  c.streams.out << ComName(n) << (wasMapped ? " removed from the port map\n" : " was not mapped\n");
  return kExitOk;
}

// The device as the user named it: a bare name is one in the device folder,
// a relative path one from here. Stored absolute, since the map is read
// from any folder.
std::string DevicePathOf(const CommandContext& c, const std::string& name) {
  // A name without a slash, such as "ttyUSB0", becomes devDir/ttyUSB0. A path is made absolute and
  // normalised. If that fails, the name is stored as given.
  if (name.find('/') == std::string::npos)
    return (fs::path(c.environment.deviceRoots.devDir) / name).string();
  std::error_code ec;
  const fs::path absolute = fs::absolute(name, ec);
  return ec ? name : absolute.lexically_normal().string();
}

bool InByIdDir(const CommandContext& c, const std::string& device) {
  // The parent folders are compared lexically, without following links.
  return fs::path(device).parent_path().lexically_normal() ==
         fs::path(c.environment.deviceRoots.byIdDir).lexically_normal();
}

int MapOne(const CommandContext& c, int n, const std::string& name) {
  const DeviceRoots& roots = c.environment.deviceRoots;
  const std::string device = DevicePathOf(c, name);
  // ttyUSB numbers follow the order of plugging in; the by-id name follows
  // the adapter.
  std::string stored = device;
  // When a device has no stable name, value_or keeps the path as given. A stored name that differs
  // from the path given is printed with that path in brackets.
  if (!InByIdDir(c, device)) stored = FindStableName(device, roots).value_or(device);
  std::string why;
  if (!c.environment.portMap->Set(n, stored, &why)) return CannotUpdate(c, why);
  c.streams.out << ComName(n) << " = " << Shown(stored);
  if (stored != device) c.streams.out << " (" << Shown(device) << ")";
  c.streams.out << "\n";

  std::ostream& err = c.streams.err;
  // The checks run in order: missing, then no UART or not a character device, then no access. Each
  // one only warns; the map has already been updated and the exit status stays ok.
  const DeviceFacts facts = GatherDeviceFacts(stored, roots, false);
  if (!facts.status.exists) {
    err << "warning: " << Shown(stored) << " does not exist now; " << ComName(n)
        << " will work once it does\n";
  } else if (facts.uartMissing || !facts.status.isCharDevice) {
    err << "warning: " << Shown(stored) << ": " << DescribeAccess(facts) << "\n";
  } else if (!facts.status.accessible) {
    // A permission failure is built with EACCES, so the note reads as an open refused for
    // permission would read.
    err << "note: " << DescribeOpenFailure(SerialError(EACCES, stored), facts, {}) << "\n";
  }
  if (const auto overridden = ComFromEnvironment(n)) {
    err << "note: " << ComEnvironmentVariable(n) << "=" << Shown(*overridden)
        << " is set here and takes precedence over the port map\n";
  }
  return kExitOk;
}

}  // namespace

int RunPorts(const CommandContext& c) {
  if (!c.ExpectArgs(0)) return kExitUsage;
  PrintDevices(c);
  PrintComPorts(c);
  return kExitOk;
}

int RunMap(const CommandContext& c) {
  if (c.environment.portMap == nullptr)
    return UsageError(c.streams.err, "no port map is available");
  // Zero arguments print the map, one prints or clears a COM, two set one. More than two are
  // refused.
  if (c.args.size() > 2) return UsageError(c.streams.err, "map takes COMn and a device at most");
  if (c.args.empty()) {
    if (c.options.clear) return UsageError(c.streams.err, "--clear needs the COMn to remove");
    return PrintMap(c);
  }
  const std::optional<int> n = ParseComName(c.args[0]);
  // A name that is not COMn, or a COM number outside the range, is refused before the map is
  // touched.
  if (!n || *n < kFirstCom || *n > kLastCom)
    return UsageError(c.streams.err, "map takes COM1 to COM8, not " + c.args[0]);
  if (c.options.clear) {
    if (c.args.size() == 2) return UsageError(c.streams.err, "--clear takes no device");
    return ClearOne(c, *n);
  }
  if (c.args.size() == 1) return PrintOne(c, *n);
  // An empty device word is refused rather than mapped.
  if (c.args[1].empty()) return UsageError(c.streams.err, "map " + c.args[0] + ": no device given");
  return MapOne(c, *n, c.args[1]);
}

}  // namespace corvane
