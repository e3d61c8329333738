#include "parameterpage.h"

#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <algorithm>

#include "accessibility.h"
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
  m_pageEnabled = enabled;
  OnEnable(enabled, rules);
}

bool ParameterPage::UpdateData(bool saveAndValidate) {
  DataExchange dx(saveAndValidate, m_messages, *this);
  DoDataExchange(dx, m_config);
  return dx.Ok();
}

bool ParameterPage::PeekValues(ConverterConfig& into) {
  DataExchange dx(true, m_messages, *this, DataExchange::Failure::Quiet);
  DoDataExchange(dx, into);
  return dx.Ok();
}

QWidget* ParameterPage::ControlFor(const void* value) {
  DataExchange::Search search{value, nullptr};
  DataExchange dx(search, m_messages, *this);
  DoDataExchange(dx, m_config);
  return search.control;
}

ParameterPage::ControlStates ParameterPage::SaveControlStates() const {
  ControlStates states;
  states.pageEnabled = m_pageEnabled;
  for (QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
    states.controls.push_back({child, child->isEnabledTo(this), !child->isHidden()});
  return states;
}

void ParameterPage::RestoreControlStates(const ControlStates& states) {
  if (states.pageEnabled != m_pageEnabled) {
    ApplyControlStates();
    return;
  }
  const QList<QWidget*> children = findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
  for (const ControlStates::Control& control : states.controls) {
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
  control.setEnabled(enabled && m_pageEnabled);
}

void ParameterPage::Place(QWidget& widget, const QRect& units) {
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
  m_placements.push_back({picture, units, Kind::Icon, icon});
  ApplyPlacement(m_placements.back(), Units());
  return picture;
}

void ParameterPage::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() == QEvent::FontChange) {
    ApplyAllPlacements();
    FitTexts();
  }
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
  placement.arrows->setGeometry(whole.right() + 1 - arrows, whole.y(), arrows, whole.height());
}

DialogUnits ParameterPage::Units() const {
  std::vector<TemplateWidth> widths;
  for (const Placement& placement : m_placements)
    if (placement.kind == Kind::Plain)
      widths.push_back({placement.widget, placement.units.width()});
  return FittingDialogUnits(font(), widths);
}

void ParameterPage::FinishLayout() {
  ApplyAllPlacements();
  FitTexts();
}

void ParameterPage::ApplyAllPlacements() const {
  const DialogUnits du = Units();
  for (const Placement& placement : m_placements) ApplyPlacement(placement, du);
  for (const FieldWithArrows& placement : m_fieldsWithArrows) ApplyPlacement(placement, du);
}

}  // namespace corvane
