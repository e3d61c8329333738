#include "banner.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>

#include "icons.h"

namespace corvane {

// Drawn rather than shipped: a gradient strip with the program's icon, its
// name and a line of text in the build's language.
QPixmap BannerPixmap(Build build, int width) {
  QPixmap pixmap(std::max(1, width), kBannerHeight);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);

  QLinearGradient sky(0, 0, pixmap.width(), kBannerHeight);
  sky.setColorAt(0.0, QColor(0x0B, 0x3D, 0x6B));
  sky.setColorAt(1.0, QColor(0x1F, 0x7A, 0x9E));
  painter.fillRect(pixmap.rect(), sky);

  // A bus line with two taps, the converter's two sides.
  painter.setPen(QPen(QColor(255, 255, 255, 70), 3));
  painter.drawLine(0, 58, pixmap.width(), 58);
  for (int x : {300, 340}) painter.drawLine(x, 58, x, 44);

  painter.drawPixmap(12, 11, ApplicationIcon().pixmap(48, 48));

  QFont title = painter.font();
  title.setPixelSize(26);
  title.setBold(true);
  painter.setFont(title);
  painter.setPen(Qt::white);
  painter.drawText(QRect(72, 8, 300, 32), Qt::AlignLeft | Qt::AlignVCenter,
                   QStringLiteral("CORVANE"));

  QFont subtitle = painter.font();
  subtitle.setPixelSize(13);
  subtitle.setBold(false);
  painter.setFont(subtitle);
  painter.setPen(QColor(0xD8, 0xEC, 0xF5));
  painter.drawText(QRect(72, 38, 300, 18), Qt::AlignLeft | Qt::AlignVCenter,
                   build == Build::Chinese ? QStringLiteral("CAN总线 / 串口 协议转换器配置")
                                           : QStringLiteral("CAN-bus / serial converter set-up"));
  return pixmap;
}

}  // namespace corvane
