// Draws the program's icons into PNG files at 16, 32 and 48 pixels. The
// pictures under res/en/icons were made with it: corvane-icongen <dir>.
#include <QColor>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <cstdio>
#include <functional>

namespace {

// Every picture is drawn on a 48 x 48 canvas and scaled; pens keep at least
// about one pixel at the smallest size.
using Drawing = std::function<void(QPainter&, double pixel)>;

QPen Pen(const QColor& color, double width, double pixel) {
  QPen pen(color, std::max(width, 1.2 * pixel));
  pen.setCapStyle(Qt::RoundCap);
  pen.setJoinStyle(Qt::RoundJoin);
  return pen;
}

// A thick horizontal arrow from x0 to x1 (pointing at x1) on height y.
void Arrow(QPainter& p, double x0, double x1, double y, const QColor& color, double pixel) {
  const double dir = x1 > x0 ? 1.0 : -1.0;
  const double head = 10.0;
  p.setPen(Pen(color, 5.0, pixel));
  p.drawLine(QPointF(x0, y), QPointF(x1 - dir * head * 0.6, y));
  p.setPen(Qt::NoPen);
  p.setBrush(color);
  p.drawPolygon(QPolygonF{QPointF(x1, y), QPointF(x1 - dir * head, y - 8.0),
                          QPointF(x1 - dir * head, y + 8.0)});
}

void DrawConversion(QPainter& p, double pixel) {
  // Serial side left, CAN side right, data flowing both ways between them.
  p.setPen(Pen(QColor(40, 40, 40), 2.0, pixel));
  p.setBrush(QColor(90, 140, 220));
  p.drawRoundedRect(QRectF(2, 8, 10, 32), 2, 2);
  p.setBrush(QColor(70, 170, 90));
  p.drawRoundedRect(QRectF(36, 8, 10, 32), 2, 2);
  Arrow(p, 14, 34, 16, QColor(230, 130, 20), pixel);
  Arrow(p, 34, 14, 32, QColor(200, 40, 40), pixel);
}

void DrawSerial(QPainter& p, double pixel) {
  // A nine-pin D connector seen from the front.
  QLinearGradient shell(0, 8, 0, 40);
  shell.setColorAt(0, QColor(225, 228, 232));
  shell.setColorAt(1, QColor(140, 146, 155));
  p.setPen(Pen(QColor(50, 55, 60), 2.5, pixel));
  p.setBrush(shell);
  QPainterPath outline;
  outline.moveTo(3, 10);
  outline.lineTo(45, 10);
  outline.lineTo(39, 38);
  outline.lineTo(9, 38);
  outline.closeSubpath();
  p.drawPath(outline);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(30, 60, 140));
  for (int i = 0; i < 5; ++i) p.drawEllipse(QPointF(9.5 + i * 7.25, 19), 2.8, 2.8);
  for (int i = 0; i < 4; ++i) p.drawEllipse(QPointF(13.0 + i * 7.25, 29), 2.8, 2.8);
}

void DrawCan(QPainter& p, double pixel) {
  // Two bus wires with three nodes hanging from them.
  p.setPen(Pen(QColor(200, 120, 20), 3.0, pixel));
  p.drawLine(QPointF(2, 34.5), QPointF(46, 34.5));
  p.setPen(Pen(QColor(40, 90, 180), 3.0, pixel));
  p.drawLine(QPointF(2, 40.5), QPointF(46, 40.5));
  const QColor nodes[] = {QColor(70, 170, 90), QColor(90, 140, 220), QColor(220, 80, 60)};
  for (int i = 0; i < 3; ++i) {
    const double x = 9 + i * 15;
    p.setPen(Pen(QColor(40, 40, 40), 2.0, pixel));
    p.drawLine(QPointF(x, 20), QPointF(x, 40.5));
    p.setBrush(nodes[i]);
    p.drawRoundedRect(QRectF(x - 6, 5, 12, 15), 2, 2);
  }
}

void DrawApplication(QPainter& p, double pixel) {
  // The converter: a box with the serial and CAN sides joined by arrows.
  QLinearGradient body(0, 2, 0, 46);
  body.setColorAt(0, QColor(60, 110, 190));
  body.setColorAt(1, QColor(25, 55, 120));
  p.setPen(Pen(QColor(15, 30, 70), 2.0, pixel));
  p.setBrush(body);
  p.drawRoundedRect(QRectF(2, 2, 44, 44), 8, 8);
  Arrow(p, 9, 39, 17, QColor(255, 200, 60), pixel);
  Arrow(p, 39, 9, 31, QColor(255, 255, 255), pixel);
}

bool Render(const QString& directory, const QString& name, const Drawing& draw) {
  for (const int size : {16, 32, 48}) {
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const double scale = size / 48.0;
    painter.scale(scale, scale);
    draw(painter, 1.0 / scale);
    painter.end();
    const QString file = QDir(directory).filePath(QStringLiteral("%1-%2.png").arg(name).arg(size));
    if (!image.save(file)) {
      std::fprintf(stderr, "cannot write %s\n", qPrintable(file));
      return false;
    }
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  QGuiApplication app(argc, argv);
  if (argc != 2) {
    std::fprintf(stderr, "usage: corvane-icongen <output directory>\n");
    return 2;
  }
  const QString directory = QString::fromLocal8Bit(argv[1]);
  QDir().mkpath(directory);
  const bool ok = Render(directory, QStringLiteral("corvane"), DrawApplication) &&
                  Render(directory, QStringLiteral("conversion"), DrawConversion) &&
                  Render(directory, QStringLiteral("serial"), DrawSerial) &&
                  Render(directory, QStringLiteral("can"), DrawCan);
  return ok ? 0 : 1;
}
