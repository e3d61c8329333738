// The device bar's banner: a 386 x 70 picture of its own for each build.
#pragma once

#include <QPixmap>

#include "converterconfig.h"

namespace corvane {

inline constexpr int kBannerWidth = 386;
inline constexpr int kBannerHeight = 70;

QPixmap BannerPixmap(Build build);

}  // namespace corvane
