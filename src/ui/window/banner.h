// The device bar's banner: a picture of its own for each build, drawn as
// wide as the bar it heads and as high as the template's 43 dialog units
// (70 pixels at the templates' 8-point font), at the screen's pixel ratio.
#pragma once

#include <QPixmap>
#include <QRect>

#include "converterconfig.h"

namespace corvane {

// The banner's height in dialog units of the bar's font.
inline constexpr int kBannerUnitsHigh = 43;
// Its size at the templates' font, in pixels.
inline constexpr int kBannerWidth = 386;
inline constexpr int kBannerHeight = 70;

// Where the parts of a banner of `size` go, in its own pixels: emblem,
// name and the line below it, which a status may take.
struct BannerLayout {
  QSize size;
  QRect emblem;
  QRect title;
  QRect statusArea;
};
BannerLayout BannerLayoutFor(QSize size);

enum class BannerText { Subtitle, TitleOnly };

// The banner for `layout` at `pixelRatio` device pixels per pixel: the
// background and the bus line span the width, the emblem and texts keep
// their place and grow with the height. With TitleOnly the line below the
// name is left free for a status drawn over it.
QPixmap BannerPixmap(Build build, const BannerLayout& layout, qreal pixelRatio,
                     BannerText text = BannerText::Subtitle);

}  // namespace corvane
