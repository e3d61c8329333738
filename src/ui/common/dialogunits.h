// Dialog units: positions in the page templates, measured in fractions of
// the page font, converted to pixels the way dialog templates always were.
#pragma once

#include <QRect>
#include <QSize>
#include <vector>

class QFont;
class QWidget;

namespace corvane {

// The templates were laid out in an 8-point font; the window uses the
// desktop's font instead, and its layout, measured in dialog units of that
// font, grows and shrinks with it.

// One horizontal dialog unit is a quarter of the font's average character
// width, one vertical unit an eighth of its height.
class DialogUnits {
 public:
  // Measures `font`: the average width is taken over "A".."Z" and "a".."z",
  // rounded as dialog managers round it; the height is ascent plus descent.
  explicit DialogUnits(const QFont& font);
  DialogUnits(int baseX, int baseY) : m_baseX(baseX), m_baseY(baseY) {}

  int BaseX() const { return m_baseX; }
  int BaseY() const { return m_baseY; }

  int X(int units) const;
  int Y(int units) const;
  QSize Size(int cx, int cy) const { return {X(cx), Y(cy)}; }
  // Converts each edge separately, so that rectangles which touch in dialog
  // units touch in pixels too.
  QRect Rect(int x, int y, int cx, int cy) const;

 private:
  int m_baseX;
  int m_baseY;
};

// A control of a template and its width there, in dialog units.
struct TemplateWidth {
  const QWidget* widget;
  int units;
};

// The width a label, check box or push button needs to show its text
// whole, in pixels of its font: the text without accelerator marks (with
// the indicator of a check box, the margins of a button).
int TextWidthNeeded(const QWidget& widget);

// The dialog units of `font`, the horizontal unit widened as far as needed
// for every control of `widths` to show its text whole at its template
// width. The templates' widths were made for another font; a wider font,
// or a size that rounds the unit down, would clip them. The vertical unit
// stays the font's.
DialogUnits FittingDialogUnits(const QFont& font, const std::vector<TemplateWidth>& widths);

}  // namespace corvane
