/*
 * Works out where a list or line edit draws its text baseline, from the style's sub-rectangles and
 * the font metrics, and moves labels vertically to stand on it. Also measures, in dialog units,
 * how much room a label's text has before the next control on its row, and where a label's text
 * ends.
 */
#include "pagerows.h"

#include <QComboBox>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QStyleOptionFrame>
#include <algorithm>

namespace corvane {
namespace {

// What a line edit keeps clear around its text inside its contents, as Qt
// draws it.
constexpr int kLineEditVerticalMargin = 1;

// The option is filled as the list itself fills it, so that the style returns the edit field the
// list really uses; adding list.y() gives the parent's coordinates.
int ListBaseline(const QComboBox& list) {
  QStyleOptionComboBox option;
  option.initFrom(&list);
  option.editable = list.isEditable();
  option.currentText = list.currentText();
  option.frame = list.hasFrame();
  const QRect field = list.style()->subControlRect(QStyle::CC_ComboBox, &option,
                                                   QStyle::SC_ComboBoxEditField, &list);
  const QFontMetrics metrics(list.font());
  // The current item is centred in the edit field.
  return list.y() + field.top() + (field.height() - metrics.height()) / 2 + metrics.ascent();
}

int FieldBaseline(const QLineEdit& field) {
  QStyleOptionFrame option;
  option.initFrom(&field);
  option.rect = field.rect();
  option.lineWidth = field.hasFrame()
                         ? field.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, &field)
                         : 0;
  const QRect contents = field.style()
                             ->subElementRect(QStyle::SE_LineEditContents, &option, &field)
                             .marginsRemoved(field.textMargins());
  const QFontMetrics metrics(field.font());
  const int top = contents.top() + kLineEditVerticalMargin;
  const int height = contents.height() - 2 * kLineEditVerticalMargin;
  // The added 1 rounds the centring offset up when the spare height is odd: 20 pixels of height
  // and a 15-pixel font give (20 - 15 + 1) / 2 = 3.
  return field.y() + top + (height - metrics.height() + 1) / 2 + metrics.ascent();
}

}  // namespace

bool SameRow(const QRect& a, const QRect& b) {
  // Ranges are half-open: tops 0 and 8, each 8 high, do not share a row, since 8 < 8 fails.
  return a.top() < b.top() + b.height() && b.top() < a.top() + a.height();
}

int LabelTextRoom(const QRect& label, const std::vector<QRect>& others) {
  int room = label.width();
  for (const QRect& other : others) {
    // Controls that start at or left of the label, or that lie on another row, do not limit it.
    if (other.x() <= label.x() || !SameRow(label, other)) continue;
    // A label at x 10 and 60 wide, with a field at x 50, gets 50 - 10 - 2 = 38 units.
    room = std::min(room, other.x() - label.x() - kLabelGapUnits);
  }
  // The room never drops below 1, even when a control starts inside the gap.
  return std::max(1, room);
}

int TextBaseline(const QWidget& control) {
  if (const auto* list = qobject_cast<const QComboBox*>(&control)) return ListBaseline(*list);
  if (const auto* field = qobject_cast<const QLineEdit*>(&control)) return FieldBaseline(*field);
  return -1;
}

void StandOnBaseline(QLabel& label, int baseline) {
  const int top = baseline - QFontMetrics(label.font()).ascent() - label.contentsRect().top();
  label.move(label.x(), top);
}

int TextRight(const QLabel& label) {
  QString text = label.text();
  // Removes each '&' that is not followed by another. In "&&" only the second one goes, which
  // leaves the single '&' that the label shows.
  text.remove(QRegularExpression(QStringLiteral("&(?!&)")));
  return label.x() + label.contentsRect().left() +
         QFontMetrics(label.font()).horizontalAdvance(text);
}

}  // namespace corvane
