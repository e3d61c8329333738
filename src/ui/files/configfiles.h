// Configuration files in the window: the format of corvane-cli read and
// write, read with the same strictness, written in one piece, and what the
// window says about them.
#pragma once

#include <QString>

#include "configtext.h"
#include "converterconfig.h"

class QMimeData;

namespace corvane {

// Reads the file at `path` over `base` as corvane-cli write does, without
// ever waiting on it: a FIFO or a device is refused unopened. The
// device group stays the base's whatever the file says: DeviceType and
// ConfigPort describe the link of the machine that read the file, and the
// device bar chooses this machine's.
ConfigText OpenConfigFile(const QString& path, const ConverterConfig& base);

// Writes `config` to `path` as corvane-cli read prints a converter's record
// (RecordForFile), replacing the file in one rename so that a failure
// leaves any previous file as it was. Anything but a regular file (a FIFO,
// a device, a directory) at `path` is refused and left alone. Returns the
// box text of a failure, empty on success.
QString SaveConfigFile(const QString& path, const ConverterConfig& config);

// The box of a refused file: that nothing changed, then each error.
QString RefusalText(const QString& path, const ConfigText& file);

// The box after a file with warnings was opened: each warning.
QString WarningsText(const QString& path, const ConfigText& file);

// The configuration file a drag carries: exactly one local file whose name
// ends in .ini, in any case. Empty for anything else.
QString DroppedConfigFile(const QMimeData& mime);

}  // namespace corvane
