// How the controls of a template's row sit together in any font: room
// between a label's text and the control after it, labels standing on
// their field's baseline.
#pragma once

#include <QRect>
#include <vector>

class QLabel;
class QWidget;

namespace corvane {

// The least room between a label's text and a control beside it (or a
// section title and its rule), in dialog units: half an average character,
// the narrowest gap the templates leave between a field and its unit.
inline constexpr int kLabelGapUnits = 2;

// Height in dialog units of a closed drop-down list's row: the templates
// give a list the height of its opened list.
inline constexpr int kClosedListUnits = 12;

// Whether two rectangles of a template share a row: some of their heights
// overlap.
bool SameRow(const QRect& a, const QRect& b);

// The width in dialog units that the text of the label at `label` may
// take: its template width, less whatever keeps kLabelGapUnits clear
// before the nearest of `others` that starts to its right on its row.
// Rectangles in dialog units, lists at their closed height.
int LabelTextRoom(const QRect& label, const std::vector<QRect>& others);

// Where `control`, a drop-down list or an entry field, draws the baseline
// of its text, in its parent's coordinates; -1 for any other widget.
int TextBaseline(const QWidget& control);

// Moves `label`, whose text sits at the top of its contents, up or down so
// that the text stands on `baseline` (in the label's parent's coordinates).
void StandOnBaseline(QLabel& label, int baseline);

// Where the text of `label` ends on the right, in its parent's
// coordinates: its contents' left edge plus the text without accelerator
// marks.
int TextRight(const QLabel& label);

}  // namespace corvane
