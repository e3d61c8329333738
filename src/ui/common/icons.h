// The program's pictures, shipped as resources.
#pragma once

#include <QIcon>

namespace corvane {

// Icons drawn at 16, 32 and 48 pixels; the same in both builds.
QIcon ApplicationIcon();
QIcon ConversionPageIcon();
QIcon SerialPageIcon();
QIcon CanPageIcon();

}  // namespace corvane
