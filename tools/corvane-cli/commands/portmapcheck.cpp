/*
 * Decides whether a command needs the port map and, if it does, stops the command when the map is
 * present but cannot be read. RefuseUnreadablePortMap calls NeedsPortMap only when a map exists,
 * then takes the map's own reason for the failure.
 */
#include "portmapcheck.h"

#include <ostream>

#include "portmapstore.h"
#include "portname.h"

namespace corvane {

bool NeedsPortMap(const CommandContext& c) {
  if (c.command == "map" || c.command == "ports") return true;
  if (c.command != "read" && c.command != "write" && c.command != "probe") return false;
  // Example: read --port COM2 with CORVANE_COM2 unset needs the map. A port for which ParseComName
  // gives no number, or whose number lies outside kFirstCom to kLastCom, is passed over.
  for (const std::string& port : c.options.PortsOrDefault()) {
    const std::optional<int> n = ParseComName(port);
    if (n && *n >= PortMapStore::kFirstCom && *n <= PortMapStore::kLastCom &&
        !ComFromEnvironment(*n))
      return true;
  }
  return false;
}

int RefuseUnreadablePortMap(const CommandContext& c) {
  const PortMapStore* map = c.environment.portMap;
  // No map object at all means there is nothing to refuse.
  if (map == nullptr || !NeedsPortMap(c)) return kExitOk;
  const std::string failure = map->ReadFailure();
  // An empty reason means the map was read.
  if (failure.empty()) return kExitOk;
  c.streams.err << "corvane-cli: " << failure << "\n";
  return kExitUsage;
}

}  // namespace corvane
