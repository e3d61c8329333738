/*
 * Base of each parameter page. Every control is kept with its template rectangle in dialog units
 * and placed at once. LayOutAll places them all again on a font change, lets the page fit its
 * texts, stands labels on their fields' baselines and stretches rules across the page, in that
 * order. Quiet peeks and control searches reuse the subclass's UpdateData: m_quiet or m_search is
 * set around the call, and MakeExchange reads it. The enabled and shown states of direct children
 * are saved and put back for undo.
 */
#include "parameterpage.h"

#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <algorithm>
#include <limits>

#include "accessibility.h"
#include "pagerows.h"
#include "spinarrows.h"

namespace corvane {
namespace {

// Size of every page template, in dialog units.
constexpr int kPageWidth = 235;
constexpr int kPageHeight = 156;

}  // namespace

ParameterPage::ParameterPage(ConverterConfig& config, Build build, MessageBoxes& messages,
                             const QString& caption, QWidget* parent)
    : QWidget(parent), m_config(config), m_build(build), m_messages(messages), m_caption(caption) {
  setWindowTitle(caption);
}

void ParameterPage::SetPageEnabled(bool enabled, Rules rules) {
  // The state is set before OnEnable, so that SetControlEnabled calls made by the handler already
  // see it.
  m_pageEnabled = enabled;
  OnEnable(enabled, rules);
}

bool ParameterPage::PeekValues() {
  // MakeExchange reads m_quiet while the subclass's UpdateData runs; it is reset at once, so later
  // runs prompt again.
  m_quiet = true;
  const bool ok = UpdateData(true);
  m_quiet = false;
  return ok;
}

QWidget* ParameterPage::ControlFor(const void* value) {
  DataExchange::Search search{value, nullptr};
  // m_search points at a local only while UpdateData runs. Every run made meanwhile is a search
  // run, which moves nothing even though the direction is values to controls.
  m_search = &search;
  UpdateData(false);
  m_search = nullptr;
  return search.control;
}

DataExchange ParameterPage::MakeExchange(bool saveAndValidate) {
  if (m_search != nullptr) return DataExchange(*m_search, m_messages, *this);
  return DataExchange(saveAndValidate, m_messages, *this,
                      m_quiet ? DataExchange::Failure::Quiet : DataExchange::Failure::Prompt);
}

ParameterPage::ControlStates ParameterPage::SaveControlStates() const {
  ControlStates states;
  states.pageEnabled = m_pageEnabled;
  // Only direct children count; isEnabledTo(this) and isHidden keep each child's own flags,
  // whatever the page's parents show.
  for (QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
    states.controls.push_back({child, child->isEnabledTo(this), !child->isHidden()});
  return states;
}

void ParameterPage::RestoreControlStates(const ControlStates& states) {
  if (states.pageEnabled != m_pageEnabled) {
    // States saved under the other page state no longer fit it, so they are derived from the
    // values instead; OnStatesRestored is not called on this path.
    ApplyControlStates();
    return;
  }
  const QList<QWidget*> children = findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
  for (const ControlStates::Control& control : states.controls) {
    // A saved widget that is no longer a direct child is skipped; its pointer is only compared,
    // never followed.
    if (!children.contains(control.widget)) continue;
    control.widget->setEnabled(control.enabled);
    control.widget->setHidden(!control.shown);
  }
  OnStatesRestored();
}

QSize ParameterPage::sizeHint() const {
  return Units().Size(kPageWidth, kPageHeight);
}

void ParameterPage::SetControlEnabled(QWidget& control, bool enabled) const {
  // A rule that asks to enable a control on a disabled page leaves the control disabled.
  control.setEnabled(enabled && m_pageEnabled);
}

void ParameterPage::Place(QWidget& widget, const QRect& units) {
  // Each placement is kept for the page's life and applied at once with the units known so far.
  // FinishLayout applies all of them again once every label is there, because Units depends on all
  // of them.
  m_placements.push_back({&widget, units, Kind::Plain, {}});
  ApplyPlacement(m_placements.back(), Units());
}

void ParameterPage::PlaceList(QComboBox& list, const QRect& units) {
  m_placements.push_back({&list, units, Kind::List, {}});
  ApplyPlacement(m_placements.back(), Units());
}

void ParameterPage::PlaceLine(QWidget& line, const QRect& units) {
  m_placements.push_back({&line, units, Kind::Line, {}});
  ApplyPlacement(m_placements.back(), Units());
}

void ParameterPage::PlaceField(QWidget& field, SpinArrows& arrows, const QRect& fieldUnits,
                               int arrowsWidth) {
  m_fieldsWithArrows.push_back({&field, &arrows, fieldUnits, arrowsWidth});
  ApplyPlacement(m_fieldsWithArrows.back(), Units());
}

QLabel* ParameterPage::AddLabel(const char* name, const QString& text, const QRect& units,
                                QWidget* buddy) {
  auto* label = new QLabel(text, this);
  label->setObjectName(QLatin1String(name));
  label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  if (buddy) {
    label->setBuddy(buddy);
    NameAfterLabel(*buddy, text);
  }
  Place(*label, units);
  return label;
}

QWidget* ParameterPage::AddLine(const QRect& units) {
  auto* line = new QFrame(this);
  line->setFrameShape(QFrame::HLine);
  line->setFrameShadow(QFrame::Sunken);
  PlaceLine(*line, units);
  return line;
}

QLabel* ParameterPage::AddIcon(const QIcon& icon, const QRect& units) {
  auto* picture = new QLabel(this);
  picture->setObjectName(QStringLiteral("pageIcon"));
  picture->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  // The icon stays in the placement, so that its pixmap can be drawn again at a new size after a
  // font change.
  m_placements.push_back({picture, units, Kind::Icon, icon});
  ApplyPlacement(m_placements.back(), Units());
  return picture;
}

void ParameterPage::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  // A new font changes the dialog units, so the whole layout is redone.
  if (event->type() == QEvent::FontChange) LayOutAll();
}

void ParameterPage::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // Only the rules depend on the page's width; every other control keeps its placement.
  SpanRules(Units());
}

void ParameterPage::ApplyPlacement(const Placement& placement, const DialogUnits& du) const {
  const QRect& u = placement.units;
  QRect pixels = du.Rect(u.x(), u.y(), u.width(), u.height());
  switch (placement.kind) {
    case Kind::Plain:
      break;
    case Kind::List: {
      // The template gives the height of the opened list; the closed list
      // takes the height its style needs, and the rest shows items.
      auto* list = static_cast<QComboBox*>(placement.widget);
      const int closed = list->sizeHint().height();
      const int item = std::max(1, list->fontMetrics().height());
      // The pixels beyond the closed height become visible items: 80 pixels of template height, a
      // closed height of 22 and 15-pixel items give (80 - 22) / 15 = 3. At least one item always
      // shows.
      list->setMaxVisibleItems(std::max(1, (pixels.height() - closed) / item));
      pixels.setHeight(closed);
      // A list is at least as wide as its longest item needs, in the font
      // in use, so that no item is clipped.
      pixels.setWidth(std::max(pixels.width(), list->sizeHint().width()));
      break;
    }
    case Kind::Line:
      pixels.setHeight(std::max(2, pixels.height()));
      break;
    case Kind::Icon: {
      // The pixmap is square, with the smaller side, and rendered for the label's device pixel
      // ratio.
      const int side = std::min(pixels.width(), pixels.height());
      auto* picture = static_cast<QLabel*>(placement.widget);
      picture->setPixmap(placement.icon.pixmap(QSize(side, side), picture->devicePixelRatioF()));
      break;
    }
  }
  placement.widget->setGeometry(pixels);
}

void ParameterPage::ApplyPlacement(const FieldWithArrows& placement, const DialogUnits& du) const {
  const QRect& u = placement.units;
  const QRect whole = du.Rect(u.x(), u.y(), u.width(), u.height());
  const int arrows = du.X(placement.arrowsWidth);
  placement.field->setGeometry(whole.x(), whole.y(), whole.width() - arrows, whole.height());
  // The field gives up its rightmost pixels to the arrows: a rectangle at x 100 and 60 wide, with
  // arrows 10 wide, gives a field 50 wide and arrows from x 150.
  placement.arrows->setGeometry(whole.right() + 1 - arrows, whole.y(), arrows, whole.height());
}

DialogUnits ParameterPage::Units() const {
  // A label's text keeps clear of the control after it on its row.
  const std::vector<QRect> controls = ControlRowUnits();
  std::vector<TemplateWidth> widths;
  for (const Placement& placement : m_placements) {
    // Only plain placements are handed on. A label gets the room it has before the next control on
    // its row; any other widget gets its template width.
    if (placement.kind != Kind::Plain) continue;
    const bool label = qobject_cast<const QLabel*>(placement.widget) != nullptr;
    widths.push_back({placement.widget,
                      label ? LabelTextRoom(placement.units, controls) : placement.units.width()});
  }
  return FittingDialogUnits(font(), widths);
}

QRect ParameterPage::RowUnits(const Placement& placement) {
  QRect units = placement.units;
  // On its row, a list counts only kClosedListUnits high, not the height of its opened list.
  if (placement.kind == Kind::List) units.setHeight(kClosedListUnits);
  return units;
}

std::vector<QRect> ParameterPage::ControlRowUnits() const {
  std::vector<QRect> controls;
  for (const Placement& placement : m_placements)
    if (placement.kind != Kind::Line) controls.push_back(RowUnits(placement));
  for (const FieldWithArrows& placement : m_fieldsWithArrows) controls.push_back(placement.units);
  return controls;
}

void ParameterPage::FinishLayout() {
  LayOutAll();
}

void ParameterPage::LayOutAll() {
  // Later steps read the geometry that earlier ones set: labels take their baselines from fields
  // as placed and fitted, and rules start after titles at their final positions.
  ApplyAllPlacements();
  FitTexts();
  StandLabelsOnFields();
  SpanRules(Units());
}

void ParameterPage::StandLabelsOnFields() const {
  // Each label with text stands on the baseline of the nearest list or
  // entry field of its row, on either side; the templates centre them by
  // hand for one font, the lists' own height varies with the style.
  std::vector<std::pair<QRect, const QWidget*>> fields;
  for (const Placement& placement : m_placements)
    if (TextBaseline(*placement.widget) >= 0)
      fields.emplace_back(RowUnits(placement), placement.widget);
  for (const FieldWithArrows& placement : m_fieldsWithArrows)
    fields.emplace_back(placement.units, placement.field);
  for (const Placement& placement : m_placements) {
    auto* label = qobject_cast<QLabel*>(placement.widget);
    // Lists, lines, icons and labels without text are never moved.
    if (placement.kind != Kind::Plain || !label || label->text().isEmpty()) continue;
    const QRect& units = placement.units;
    const QWidget* nearest = nullptr;
    int distance = std::numeric_limits<int>::max();
    for (const auto& [rect, field] : fields) {
      if (!SameRow(units, rect)) continue;
      // This is the gap on whichever side the two rectangles part. A label from unit 5 to 49 and a
      // field from 55 to 100 are 6 apart. Overlapping rectangles give a negative gap, so they win
      // over any separate field.
      const int apart = std::max(rect.left() - units.right(), units.left() - rect.right());
      // On a tie the first field found stays: placements in their order, then fields with arrows.
      if (apart < distance) {
        distance = apart;
        nearest = field;
      }
    }
    if (nearest) StandOnBaseline(*label, TextBaseline(*nearest));
  }
}

void ParameterPage::SpanRules(const DialogUnits& du) const {
  // A rule runs from its template's left end, or from just after a title
  // that reaches into it, to the page's right edge less the template's own
  // right margin: the page may be wider than the template (the tabs take
  // the widest page), and its rules should still reach across it.
  const int pageWidth = testAttribute(Qt::WA_Resized) ? width() : sizeHint().width();
  for (const Placement& line : m_placements) {
    if (line.kind != Kind::Line) continue;
    const QRect& u = line.units;
    int left = du.X(u.x());
    for (const Placement& placement : m_placements) {
      const auto* title = qobject_cast<const QLabel*>(placement.widget);
      if (placement.kind != Kind::Plain || !title || title->text().isEmpty()) continue;
      // Only a title that starts left of the rule, on its row, can push the rule's start to the
      // right.
      if (placement.units.x() >= u.x() || !SameRow(placement.units, u)) continue;
      // With a base of 7, a title whose text ends at 120 pixels moves the rule's start to 120 +
      // X(2) = 124, when its template start lies left of that.
      left = std::max(left, TextRight(*title) + du.X(kLabelGapUnits));
    }
    // This is the template's right margin in units: a rule at x 7 and 221 wide leaves 235 - 228 =
    // 7.
    const int margin = kPageWidth - (u.x() + u.width());
    // The rule never ends left of its template's right end, even on a page narrower than the
    // template.
    const int right = std::max(du.X(u.x() + u.width()), pageWidth - du.X(margin));
    // Only the left edge and the width change; the top and height from the placement stay.
    line.widget->setGeometry(left, line.widget->y(), right - left, line.widget->height());
  }
}

void ParameterPage::ApplyAllPlacements() const {
  const DialogUnits du = Units();
  for (const Placement& placement : m_placements) ApplyPlacement(placement, du);
  for (const FieldWithArrows& placement : m_fieldsWithArrows) ApplyPlacement(placement, du);
}

}  // namespace corvane
