// Dialog units: positions in the page templates, measured in fractions of
// the page font, converted to pixels the way dialog templates always were.
#pragma once

#include <QRect>
#include <QSize>

class QFont;

namespace corvane {

// Point size of the font that the page templates were laid out in.
inline constexpr int kTemplatePointSize = 8;

// `base` at the point size of the page templates, family kept.
QFont TemplateFont(const QFont& base);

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

}  // namespace corvane
