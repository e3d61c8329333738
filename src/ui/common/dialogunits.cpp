/*
 * Converts template positions in dialog units into pixels of a font, and measures how wide a
 * control's text needs to be. The constructor derives a horizontal base from the average letter
 * width and a vertical base from the line height. X and Y then scale by a quarter and an eighth of
 * those bases, with MulDiv's rounding. FittingDialogUnits raises the horizontal base until each
 * listed control's text fits its template width.
 */
#include "dialogunits.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QFont>
#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QStyle>
#include <algorithm>
#include <cstdlib>

namespace corvane {
namespace {

// a * b / c rounded half away from zero.
int MulDiv(int a, int b, int c) {
  // The product is widened to long long, so a large a * b cannot overflow int before the division.
  const long long product = static_cast<long long>(a) * b;
  const long long half = c / 2;
  // The product is rounded half away from zero. For example, MulDiv(5, 7, 4) gives (35 + 2) / 4 =
  // 9 for 8.75, and MulDiv(-5, 7, 4) gives (-35 - 2) / 4 = -9.
  return static_cast<int>(product >= 0 ? (product + half) / c : (product - half) / c);
}

}  // namespace

DialogUnits::DialogUnits(const QFont& font) {
  const QFontMetrics metrics(font);
  const int alphabet = metrics.horizontalAdvance(
      QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
  // The advance covers 52 letters, so dividing it by 26 gives twice the average; adding 1 and
  // halving rounds that average. For example, an advance of 377 gives 14, then (14 + 1) / 2 = 7
  // for an average of 7.25.
  m_baseX = (alphabet / 26 + 1) / 2;
  m_baseY = metrics.height();
}

int DialogUnits::X(int units) const {
  // With a base of 7, 10 units are 70 / 4 = 17.5, which rounds to 18 pixels.
  return MulDiv(units, m_baseX, 4);
}

int DialogUnits::Y(int units) const {
  return MulDiv(units, m_baseY, 8);
}

int TextWidthNeeded(const QWidget& widget) {
  const QFontMetrics metrics(widget.font());
  // Built once: the pages ask for hundreds of widths while they lay out.
  static const QRegularExpression mnemonic(QStringLiteral("&(?!&)"));
  auto plain = [](QString text) { return text.remove(mnemonic); };
  if (const auto* label = qobject_cast<const QLabel*>(&widget)) {
    // Empty or word-wrapped labels return 0, so they never widen the unit in FittingDialogUnits.
    if (label->text().isEmpty() || label->wordWrap()) return 0;
    const QMargins margins = label->contentsMargins();
    return metrics.horizontalAdvance(plain(label->text())) + margins.left() + margins.right() +
           2 * label->margin();
  }
  if (const auto* box = qobject_cast<const QCheckBox*>(&widget)) return box->sizeHint().width();
  if (const auto* button = qobject_cast<const QPushButton*>(&widget)) {
    return metrics.horizontalAdvance(plain(button->text())) +
           button->style()->pixelMetric(QStyle::PM_ButtonMargin, nullptr, button);
  }
  return 0;
}

DialogUnits FittingDialogUnits(const QFont& font, const std::vector<TemplateWidth>& widths) {
  const DialogUnits own(font);
  int baseX = own.BaseX();
  for (const TemplateWidth& width : widths) {
    // Null widgets and non-positive widths are skipped, which also keeps the division below from
    // dividing by zero.
    if (!width.widget || width.units <= 0) continue;
    const int needed = TextWidthNeeded(*width.widget);
    // This is the ceiling of 4 * needed / units. For example, 90 px at 40 units gives (360 + 39) /
    // 40 = 9, and X(40) with base 9 gives back exactly 90.
    baseX = std::max(baseX, (4 * needed + width.units - 1) / width.units);
  }
  return {baseX, own.BaseY()};
}

QRect DialogUnits::Rect(int x, int y, int cx, int cy) const {
  const int left = X(x);
  const int top = Y(y);
  // With base 7, the rectangle at x 1, width 1 spans X(1) = 2 to X(2) = 4, so its width is 2, and
  // a neighbour at x 2 starts at pixel 4.
  return {left, top, X(x + cx) - left, Y(y + cy) - top};
}

}  // namespace corvane
