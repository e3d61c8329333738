// The program's pictures: shipped as 16, 32 and 48 pixel images, and drawn
// for every larger size (a large icon, a screen at twice the pixel density)
// from the same design, so that no size is an enlarged picture.
#pragma once

#include <QIcon>
#include <QRectF>

class QPainter;

namespace corvane {

// The same in both builds.
QIcon ApplicationIcon();
QIcon ConversionPageIcon();
QIcon SerialPageIcon();
QIcon CanPageIcon();

// The program's emblem (the application icon's design) drawn into `rect`
// at any size, as the banner shows it.
void DrawApplicationEmblem(QPainter& painter, const QRectF& rect);

}  // namespace corvane
