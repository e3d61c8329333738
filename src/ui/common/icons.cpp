/*
 * Builds the program's icons on an icon engine that loads a shipped image from the resources at
 * ":/icons/<name>-<side>.png", or else paints a vector drawing. Each Draw function paints one
 * design on the 48-unit grid. DrawInto scales that grid to any rectangle, so the same function
 * serves both the icons and the emblem that DrawApplicationEmblem paints. MakeIcon pairs a
 * resource name with a drawing. The engine scales a larger image down when the exact size is
 * missing, draws sizes above 48, and lets the style derive the disabled look.
 */
#include "icons.h"

#include <QApplication>
#include <QFile>
#include <QIconEngine>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QStyle>
#include <QStyleOption>
#include <array>
#include <functional>

namespace corvane {
namespace {

// Every drawing is on a 48 x 48 grid, the size of the largest image.
constexpr double kGrid = 48.0;
// The sizes must stay ascending, because the engine takes the first one at least as large as the
// request. A request for 20 x 20 skips 16 and scales the 32 image down.
constexpr std::array<int, 3> kImageSizes{16, 32, 48};

using Drawing = void (*)(QPainter&);

// All coordinates here are in grid units; DrawInto maps them to the target rectangle.
void DrawEmblem(QPainter& p) {
  // A box whose serial and CAN sides are joined by arrows both ways.
  QLinearGradient body(0, 2, 0, 46);
  body.setColorAt(0, QColor(0x3C, 0x6E, 0xBE));
  body.setColorAt(1, QColor(0x19, 0x37, 0x78));
  p.setPen(QPen(QColor(0x0F, 0x1E, 0x46), 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.setBrush(body);
  p.drawRoundedRect(QRectF(2, 2, 44, 44), 8, 8);
  const QColor yellow(0xFF, 0xC8, 0x3C);
  p.setPen(QPen(yellow, 5, Qt::SolidLine, Qt::RoundCap));
  // The shaft stops at 33, inside the head that spans 29 to 39, so its round cap stays hidden
  // under the arrowhead.
  p.drawLine(QPointF(9, 17), QPointF(33, 17));
  p.setPen(QPen(Qt::white, 5, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(QPointF(39, 31), QPointF(15, 31));
  // With no pen, the arrowheads are filled only and are not widened by an outline.
  p.setPen(Qt::NoPen);
  p.setBrush(yellow);
  p.drawPolygon(QPolygonF({QPointF(39, 17), QPointF(29, 9), QPointF(29, 25)}));
  p.setBrush(Qt::white);
  p.drawPolygon(QPolygonF({QPointF(9, 31), QPointF(19, 23), QPointF(19, 39)}));
}

void DrawConversion(QPainter& p) {
  // Two boxes, serial (blue) and CAN (green), with arrows both ways.
  const QColor outline(0x28, 0x28, 0x28);
  p.setPen(QPen(outline, 2));
  p.setBrush(QColor(0x5A, 0x8C, 0xDC));
  p.drawRoundedRect(QRectF(2, 8, 10, 32), 2, 2);
  p.setBrush(QColor(0x46, 0xAA, 0x5A));
  p.drawRoundedRect(QRectF(36, 8, 10, 32), 2, 2);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0xE6, 0x82, 0x14));
  p.drawRect(QRectF(12, 14, 14, 4));
  p.drawPolygon(QPolygonF({QPointF(24, 8), QPointF(34, 16), QPointF(24, 24)}));
  p.setBrush(QColor(0xC8, 0x28, 0x28));
  p.drawRect(QRectF(22, 30, 14, 4));
  p.drawPolygon(QPolygonF({QPointF(24, 24), QPointF(14, 32), QPointF(24, 40)}));
}

void DrawSerial(QPainter& p) {
  // A D-sub connector: a grey shell with two rows of pins.
  QPainterPath shell;
  // The shell is a trapezoid, 42 units wide at the top and 32 at the bottom.
  shell.moveTo(3, 10);
  shell.lineTo(45, 10);
  shell.lineTo(40, 38);
  shell.lineTo(8, 38);
  shell.closeSubpath();
  QLinearGradient metal(0, 10, 0, 38);
  metal.setColorAt(0, QColor(0xD5, 0xD8, 0xDD));
  metal.setColorAt(1, QColor(0xA4, 0xA9, 0xB0));
  p.setPen(QPen(QColor(0x32, 0x37, 0x3C), 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.setBrush(metal);
  p.drawPath(shell);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0x26, 0x43, 0x90));
  for (int i = 0; i < 5; ++i) p.drawEllipse(QPointF(10 + 7 * i, 21), 2.6, 2.6);
  // The lower row is shifted by half the 7-unit pitch, so its four pins sit between the five
  // above.
  for (int i = 0; i < 4; ++i) p.drawEllipse(QPointF(13.5 + 7 * i, 29), 2.6, 2.6);
}

void DrawCan(QPainter& p) {
  // Three nodes hanging on the bus's two lines.
  const QColor outline(0x28, 0x28, 0x28);
  const std::array<QColor, 3> nodes{QColor(0x46, 0xAA, 0x5A), QColor(0x5A, 0x8C, 0xDC),
                                    QColor(0xDC, 0x50, 0x3C)};
  p.setPen(QPen(outline, 2));
  // The drop lines are drawn first, so the bus bars and node boxes painted afterwards cover where
  // they cross. Each line at 9 + 15i is the centre of the node box at 3 + 15i, which is 12 wide.
  for (int i = 0; i < 3; ++i) p.drawLine(QPointF(9 + 15 * i, 20), QPointF(9 + 15 * i, 42));
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0xC8, 0x78, 0x14));
  p.drawRect(QRectF(1, 33, 46, 3));
  p.setBrush(QColor(0x28, 0x5A, 0xB4));
  p.drawRect(QRectF(1, 39, 46, 3));
  p.setPen(QPen(outline, 2));
  for (int i = 0; i < 3; ++i) {
    p.setBrush(nodes[static_cast<std::size_t>(i)]);
    p.drawRoundedRect(QRectF(3 + 15 * i, 5, 12, 15), 2, 2);
  }
}

void DrawInto(QPainter& painter, const QRectF& rect, Drawing draw) {
  // Saving and restoring the painter keeps the caller's transform and render hints unchanged after
  // drawing.
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  painter.translate(rect.topLeft());
  // A 32 x 32 rectangle scales the grid by 32 / 48, so the 44-unit emblem body becomes about 29
  // px.
  painter.scale(rect.width() / kGrid, rect.height() / kGrid);
  draw(painter);
  painter.restore();
}

// The shipped image of a size when there is one at least as large (scaled
// down, as an icon of images does); otherwise the drawing at the size
// asked for.
class DrawnIconEngine final : public QIconEngine {
 public:
  DrawnIconEngine(QString name, Drawing draw) : m_name(std::move(name)), m_draw(draw) {}

  QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State) override {
    QPixmap pixmap;
    for (const int side : kImageSizes) {
      if (side < size.width() || side < size.height()) continue;
      // If the resource is missing, load leaves the pixmap null; the loop still stops, and the
      // drawing below takes over.
      pixmap.load(QStringLiteral(":/icons/%1-%2.png").arg(m_name).arg(side));
      if (side != size.width() || side != size.height())
        pixmap = pixmap.scaled(size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
      break;
    }
    if (pixmap.isNull()) {
      const int side = std::min(size.width(), size.height());
      pixmap = QPixmap(side, side);
      pixmap.fill(Qt::transparent);
      QPainter painter(&pixmap);
      DrawInto(painter, QRectF(0, 0, side, side), m_draw);
    }
    // The style's disabled look needs a widget application; without one, the pixmap is returned as
    // it is.
    if (mode == QIcon::Disabled && qobject_cast<QApplication*>(QCoreApplication::instance())) {
      QStyleOption option;
      option.palette = QApplication::palette();
      pixmap = QApplication::style()->generatedIconPixmap(mode, pixmap, &option);
    }
    return pixmap;
  }

  void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
    // At a ratio of 2, a 24 x 24 rectangle asks for 48 x 48 pixels, which loads the 48 image.
    // Setting the ratio on the result paints it back at 24 logical pixels.
    const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
    QPixmap drawn = pixmap(rect.size() * ratio, mode, state);
    drawn.setDevicePixelRatio(ratio);
    painter->drawPixmap(rect.topLeft(), drawn);
  }

  QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override {
    const int side = std::min(size.width(), size.height());
    return {side, side};
  }

  // The images' sizes and larger drawn ones, for a window manager that
  // shows the window's icon large or at twice the density.
  QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override {
    QList<QSize> sizes;
    for (const int side : kImageSizes) sizes << QSize(side, side);
    // No images exist above 48, so these sizes always come from the drawing.
    for (const int side : {64, 96, 128, 256}) sizes << QSize(side, side);
    return sizes;
  }

  QString key() const override { return QStringLiteral("corvane-drawn"); }
  // Only the name and the function pointer are copied, so a clone draws the same design.
  QIconEngine* clone() const override { return new DrawnIconEngine(m_name, m_draw); }

 private:
  QString m_name;
  Drawing m_draw;
};

// The QIcon takes ownership of the engine allocated here.
QIcon MakeIcon(const char* name, Drawing draw) {
  return QIcon(new DrawnIconEngine(QLatin1String(name), draw));
}

}  // namespace

QIcon ApplicationIcon() {
  return MakeIcon("corvane", DrawEmblem);
}
QIcon ConversionPageIcon() {
  return MakeIcon("conversion", DrawConversion);
}
QIcon SerialPageIcon() {
  return MakeIcon("serial", DrawSerial);
}
QIcon CanPageIcon() {
  return MakeIcon("can", DrawCan);
}

void DrawApplicationEmblem(QPainter& painter, const QRectF& rect) {
  DrawInto(painter, rect, DrawEmblem);
}

}  // namespace corvane
