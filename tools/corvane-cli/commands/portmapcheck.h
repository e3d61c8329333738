// A port map that is there but cannot be read stops a command that would
// look a COM name up in it: taken as empty, COM2 would stand for
// /dev/ttyS1, and the command would talk to another device than the one
// the map names.
#pragma once

#include "clicommand.h"

namespace corvane {

// Whether `c` looks COM names up in the port map: map and ports always;
// read, write and probe when one of their ports is COM1 to COM8 and its
// CORVANE_COMn is not set.
bool NeedsPortMap(const CommandContext& c);

// kExitOk when `c` does not need the port map or the map can be read;
// otherwise says why on the error stream ("corvane-cli: cannot read the
// port map in FILE: REASON") and returns kExitUsage.
int RefuseUnreadablePortMap(const CommandContext& c);

}  // namespace corvane
