// The device bar's banner: a 386 x 70 picture of its own for each build,
// drawn as wide as the bar it heads.
#pragma once

#include <QPixmap>

#include "converterconfig.h"

namespace corvane {

inline constexpr int kBannerWidth = 386;
inline constexpr int kBannerHeight = 70;

// The banner `width` pixels wide and kBannerHeight high: the background
// and the bus line span the width, the emblem and texts keep their place.
QPixmap BannerPixmap(Build build, int width = kBannerWidth);

}  // namespace corvane
