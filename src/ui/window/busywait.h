// Runs a blocking piece of work (a serial exchange of up to a few seconds)
// on a worker thread while the window waits for it: the window keeps
// repainting and shows a busy cursor, and user input waits until the work
// has ended, so the steps and results stay in the order the command gives
// them and the desktop never sees a hung window.
#pragma once

#include <functional>

namespace corvane {

// Returns what `work` returned. `work` must not touch widgets. An exception
// that leaves `work` is thrown again here, in the caller's thread, once the
// worker has ended and the cursor is back.
bool RunWhileBusy(const std::function<bool()>& work);

}  // namespace corvane
