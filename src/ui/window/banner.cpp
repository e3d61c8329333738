/*
 * Computes where the banner's parts go for a pixel size, and paints the banner pixmap at a given
 * pixel ratio. Positions are designed for a 70-pixel-high banner and multiplied by k, the real
 * height over 70; the width only stretches the background, the bus line and the status area.
 * BannerPixmap recomputes k from the layout's size, so it expects a layout made by
 * BannerLayoutFor.
 */
#include "banner.h"

#include <QLinearGradient>
#include <QPainter>
#include <algorithm>
#include <cmath>

#include "icons.h"

namespace corvane {
namespace {

// Positions at the 70-pixel height, scaled with the banner's.
QRect Scaled(double k, int x, int y, int width, int height) {
  // Each value is rounded on its own: with k = 1.5, (12, 11, 48, 48) becomes (18, 17, 72, 72).
  return QRect(static_cast<int>(std::lround(x * k)), static_cast<int>(std::lround(y * k)),
               static_cast<int>(std::lround(width * k)), static_cast<int>(std::lround(height * k)));
}

}  // namespace

BannerLayout BannerLayoutFor(QSize size) {
  // Width is held at 1 or more and height at 70 or more, so k is never below 1: a 40-pixel-high
  // request still lays out at 70.
  const QSize whole(std::max(1, size.width()), std::max(kBannerHeight, size.height()));
  const double k = static_cast<double>(whole.height()) / kBannerHeight;
  BannerLayout layout;
  layout.size = whole;
  layout.emblem = Scaled(k, 12, 11, 48, 48);
  layout.title = Scaled(k, 72, 6, 300, 32);
  const int left = layout.title.left();
  const int top = static_cast<int>(std::lround(37 * k));
  // Starts under the title's left edge at 37·k and leaves a right margin equal to the emblem's
  // left one: at 386×70 it is 386−72−12 = 302 wide and 70−37−2 = 31 high.
  layout.statusArea = QRect(left, top, std::max(1, whole.width() - left - layout.emblem.left()),
                            whole.height() - top - static_cast<int>(std::lround(2 * k)));
  return layout;
}

// Drawn rather than shipped, so that it is sharp at any size and pixel
// ratio: a gradient strip with the program's emblem, its name and a line
// of text in the build's language.
QPixmap BannerPixmap(Build build, const BannerLayout& layout, qreal pixelRatio, BannerText text) {
  const QSize size = layout.size;
  const double k = static_cast<double>(size.height()) / kBannerHeight;
  // Device pixels are rounded up, so at ratio 1.25 a 386-wide banner gets 483 device pixels.
  QPixmap pixmap(QSize(static_cast<int>(std::ceil(size.width() * pixelRatio)),
                       static_cast<int>(std::ceil(size.height() * pixelRatio))));
  pixmap.setDevicePixelRatio(pixelRatio);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);

  QLinearGradient sky(0, 0, size.width(), size.height());
  sky.setColorAt(0.0, QColor(0x0B, 0x3D, 0x6B));
  sky.setColorAt(1.0, QColor(0x1F, 0x7A, 0x9E));
  painter.fillRect(QRect(QPoint(0, 0), size), sky);

  // A bus line with two taps, the converter's two sides.
  painter.setPen(QPen(QColor(255, 255, 255, 70), 3 * k));
  const double bus = 58 * k;
  painter.drawLine(QPointF(0, bus), QPointF(size.width(), bus));
  // The two taps rise from the bus at 58·k to 44·k, at x 300·k and 340·k.
  for (int x : {300, 340}) painter.drawLine(QPointF(x * k, bus), QPointF(x * k, 44 * k));

  DrawApplicationEmblem(painter, layout.emblem);

  QFont title = painter.font();
  title.setPixelSize(static_cast<int>(std::lround(26 * k)));
  title.setBold(true);
  painter.setFont(title);
  painter.setPen(Qt::white);
  painter.drawText(layout.title, Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("CORVANE"));

  // With TitleOnly nothing is drawn below the name, leaving the status area clear.
  if (text == BannerText::Subtitle) {
    QFont subtitle = painter.font();
    subtitle.setPixelSize(static_cast<int>(std::lround(13 * k)));
    subtitle.setBold(false);
    painter.setFont(subtitle);
    painter.setPen(QColor(0xD8, 0xEC, 0xF5));
    painter.drawText(Scaled(k, 72, 38, 300, 18), Qt::AlignLeft | Qt::AlignVCenter,
                     build == Build::Chinese ? QStringLiteral("CAN总线 / 串口 协议转换器配置")
                                             : QStringLiteral("CAN-bus / serial converter set-up"));
  }
  return pixmap;
}

}  // namespace corvane
