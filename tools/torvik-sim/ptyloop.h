// The simulator's life on a pseudo-terminal: creates it, announces the
// slave path, answers requests until SIGINT or SIGTERM.
#pragma once

#include <ostream>

#include "simoptions.h"

namespace corvane::sim {

// Creates the pseudo-terminal (raw), writes its slave path and a newline
// to `out` and flushes, then serves requests as SimConverter answers them,
// paced by PlanTransmission, logging to `trace` when options.trace is set.
// Returns the exit status: 0 after SIGINT/SIGTERM or after vanishing, 1
// when the pseudo-terminal or the signal handling cannot be set up (the
// reason on `trace`, whether tracing or not).
int RunPtySimulator(const SimOptions& options, std::ostream& out, std::ostream& trace);

}  // namespace corvane::sim
