// How the serial layer asks the per-user port map for a COM name's device,
// without knowing where or how the map is stored.
#pragma once

#include <functional>
#include <optional>
#include <string>

namespace corvane {

// Looks up COMn (n = 1..8) in the per-user port map; nullopt when unmapped.
using PortMapLookup = std::function<std::optional<std::string>(int comNumber)>;

}  // namespace corvane
