/*
 * Converts dialog units into pixels from two bases, either measured once from a font or given
 * directly. X scales by a quarter of the horizontal base and Y by an eighth of the vertical one,
 * rounding half away from zero. Rect converts each edge rather than each size.
 */
#include "dialogunits.h"

#include <QFont>
#include <QFontMetrics>
#include <cstdlib>

namespace corvane {
namespace {

// a * b / c rounded half away from zero.
int MulDiv(int a, int b, int c) {
  // The product is taken in 64 bits, so a * b cannot overflow int before the division: MulDiv(5,
  // 7, 4) = (35 + 2) / 4 = 9, and MulDiv(-5, 7, 4) = (-35 - 2) / 4 = -9.
  const long long product = static_cast<long long>(a) * b;
  const long long half = c / 2;
  return static_cast<int>(product >= 0 ? (product + half) / c : (product - half) / c);
}

}  // namespace

QFont TemplateFont(const QFont& base) {
  QFont font = base;
  font.setPointSize(kTemplatePointSize);
  return font;
}

DialogUnits::DialogUnits(const QFont& font) {
  const QFontMetrics metrics(font);
  const int alphabet = metrics.horizontalAdvance(
      QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
  // The advance of the 52 letters is divided by 26 with truncation, then 1 is added and the sum
  // halved: 338 pixels give 338 / 26 = 13, then (13 + 1) / 2 = 7.
  m_baseX = (alphabet / 26 + 1) / 2;
  m_baseY = metrics.height();
}

int DialogUnits::X(int units) const {
  return MulDiv(units, m_baseX, 4);
}

int DialogUnits::Y(int units) const {
  return MulDiv(units, m_baseY, 8);
}

QRect DialogUnits::Rect(int x, int y, int cx, int cy) const {
  const int left = X(x);
  const int top = Y(y);
  // With a base of 7, x 1 and cx 2 give left X(1) = 2 and right X(3) = 5, so the width is 3;
  // converting cx alone would give X(2) = 4 and end one pixel further right.
  return {left, top, X(x + cx) - left, Y(y + cy) - top};
}

}  // namespace corvane
