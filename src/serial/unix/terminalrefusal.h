// Terminals that are never a converter's port, whatever they would answer:
// the channel turns them away before it opens them, since opening one and
// setting it raw would take a terminal from its user.
#pragma once

#include <sys/types.h>

#include <string>

#include "serialerror.h"

namespace corvane {

// Why the character device `device` (its device number) is not to be used
// as a port: /dev/tty (5:0), the pseudo-terminal multiplexer /dev/ptmx
// (5:2), or the terminal this program runs in: its controlling terminal
// (as /proc/self/stat names it) or a terminal on its standard input,
// output or error. RefusedTerminal::None for any other device.
RefusedTerminal RefusalOf(dev_t device);

// The same for a path after links; None for anything that is not a
// character device or cannot be looked at.
RefusedTerminal RefusalOf(const std::string& realPath);

// The device number of this process's controlling terminal from the
// seventh field of a /proc/PID/stat text, 0 for none. The command name in
// the second field may hold blanks and parentheses: the fields are counted
// from the last ')'.
dev_t ControllingTerminalOf(const std::string& statText);

}  // namespace corvane
