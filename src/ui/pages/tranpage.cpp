/*
 * Builds the Conversion page: mode and direction lists, two check boxes and three number fields,
 * each paired with spin arrows, and exchanges them with the record's conversion fields. The mode
 * list decides what is editable: choosing a mode runs ApplyControlRules, which takes the controls
 * into the record, applies the per-mode table, then shows the record again. OnEnable sets every
 * control to the page's enabled state and, when enabling, either reruns the rules or only
 * reapplies the states. The constructor ends with ApplyControlRules, so the first states match the
 * shown mode.
 */
#include "tranpage.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <array>

#include "accessibility.h"
#include "dataexchange.h"
#include "icons.h"
#include "numberedit.h"
#include "pagelists.h"
#include "spinarrows.h"

namespace corvane {
namespace {

// Width of the up-down arrows, in dialog units, taken from the right end of
// their field.
constexpr int kArrowsWidth = 11;

}  // namespace

CTranPage::CTranPage(ConverterConfig& config, Build build, MessageBoxes& messages, QWidget* parent)
    : ParameterPage(config, build, messages, tr("Conversion", "page"), parent) {
  BuildLayout();
  FinishLayout();
  UpdateData(false);
  // Runs after UpdateData(false), so the states follow the record's mode and not a freshly built
  // list's index.
  ApplyControlRules();
}

NumberEdit* CTranPage::AddNumberField(const char* name, const QRect& units, SpinArrows*& arrows,
                                      const char* arrowsName, int lower, int upper) {
  // Field and arrows are both parented to the page, which deletes them with itself; the arrows are
  // bound to this field and limited to [lower, upper].
  auto* field = new NumberEdit(this);
  field->setObjectName(QLatin1String(name));
  arrows = new SpinArrows(*field, this);
  arrows->setObjectName(QLatin1String(arrowsName));
  arrows->SetRange(lower, upper);
  // The arrows take kArrowsWidth from the right end of `units`, so a 30-unit field keeps 19 units
  // for its text.
  PlaceField(*field, *arrows, units, kArrowsWidth);
  return field;
}

void CTranPage::BuildLayout() {
  m_modeList = MakeList(this, "modeList",
                        {tr("Transparent"), tr("Transparent with ID"), tr("MODBUS Convert")});
  PlaceList(*m_modeList, {ByBuild(114, 96), 18, ByBuild(84, 78), 78});
  m_directionList = MakeList(this, "directionList",
                             {tr("Dual Direction"), tr("Serial → CAN"), tr("Serial ← CAN")});
  PlaceList(*m_directionList, {ByBuild(114, 96), 36, ByBuild(84, 78), 72});
  // The frame information box lies above the frame ID box although it
  // follows it in tab order.
  m_frameIdCheck = new QCheckBox(tr("Allow a serial frames to contain CAN Frame ID"), this);
  m_frameIdCheck->setObjectName(QStringLiteral("frameIdCheck"));
  Place(*m_frameIdCheck, {42, 84, ByBuild(192, 117), 10});
  m_frameInfoCheck =
      new QCheckBox(tr("Allow a serial frame to contain CAN Frame Information"), this);
  m_frameInfoCheck->setObjectName(QStringLiteral("frameInfoCheck"));
  Place(*m_frameInfoCheck, {42, 72, ByBuild(189, 126), 10});
  m_offsetEdit = AddNumberField("offsetEdit", {ByBuild(84, 96), 114, 30, 12}, m_offsetArrows,
                                "offsetArrows", 0, 7);
  m_lengthEdit =
      AddNumberField("lengthEdit", {156, 114, 30, 12}, m_lengthArrows, "lengthArrows", 1, 4);

  AddLine({42, 60, 185, 1});
  AddLabel("conversionLabel", tr("Conversion", "section"), {6, 56, ByBuild(37, 17), 8});
  AddLabel("positionLabel", tr("Position of CAN Frame ID"), {42, 102, ByBuild(82, 106), 8});
  AddLabel("offsetLabel", tr("Offset:"), {54, 116, ByBuild(24, 36), 8});
  AddLabel("lengthLabel", tr("Length:"), {ByBuild(126, 132), 116, ByBuild(26, 20), 8});
  AddLabel("modeLabel", tr("Conversion &Mode:"), {42, 20, ByBuild(72, 54), 8}, m_modeList);
  AddLabel("directionLabel", tr("Conversion &Direction:"), {42, 38, ByBuild(72, 54), 8},
           m_directionList);
  AddIcon(ConversionPageIcon(), {6, 18, 20, 20});
  AddLabel("generalLabel", tr("General"), {6, 2, ByBuild(26, 17), 8});
  AddLine({42, 6, 186, 1});
  m_intervalEdit = AddNumberField("intervalEdit", {ByBuild(144, 132), 132, 30, 12},
                                  m_intervalArrows, "intervalArrows", 2, 10);
  AddLabel("intervalLabel", tr("Interval between two frames:"), {42, 134, ByBuild(102, 90), 8});
  AddLabel("charactersLabel", tr("characters"), {ByBuild(176, 164), 134, ByBuild(40, 53), 8});

  // The number fields' labels stand beside them without an accelerator.
  NameAfterLabel(*m_offsetEdit, tr("Offset:"));
  NameAfterLabel(*m_lengthEdit, tr("Length:"));
  NameAfterLabel(*m_intervalEdit, tr("Interval between two frames:"));
  m_intervalEdit->setAccessibleDescription(tr("characters"));
  m_offsetEdit->setAccessibleDescription(tr("Position of CAN Frame ID"));
  m_lengthEdit->setAccessibleDescription(tr("Position of CAN Frame ID"));

  // activated fires only on a user's choice, not on setCurrentIndex, so the UpdateData(false)
  // inside ApplyControlRules does not call back into it.
  connect(m_modeList, &QComboBox::activated, this, &CTranPage::ApplyControlRules);
}

// The check boxes come after the interval field, so a failed interval also holds back TranID and
// TranInfo, not only the later number fields.
void CTranPage::DoDataExchange(DataExchange& dx, ConverterConfig& values) {
  dx.List(*m_modeList, values.TranMode);
  dx.List(*m_directionList, values.TranDir);
  dx.Number(*m_intervalEdit, values.TranSpace);
  dx.Check(*m_frameIdCheck, values.TranID);
  dx.Check(*m_frameInfoCheck, values.TranInfo);
  dx.Number(*m_offsetEdit, values.TranIdBase);
  dx.Number(*m_lengthEdit, values.TranLength);
}

// The round trip first takes the user's edits into the record, so the closing UpdateData(false)
// shows them again instead of overwriting them with the older record values.
void CTranPage::ApplyControlRules() {
  UpdateData(true);  // a failed number keeps its old value; the rule goes on
  ApplyControlStates();
  UpdateData(false);
}

void CTranPage::ApplyControlStates() {
  // Per mode (Transparent, Transparent with ID, MODBUS Convert): whether the
  // number fields and whether the check boxes can be edited. A mode the list
  // does not hold changes nothing.
  struct Editable {
    bool numbers;
    bool flags;
  };
  // Indexed by mode: Transparent enables only the check boxes, Transparent with ID only the number
  // fields, MODBUS Convert neither.
  static constexpr std::array<Editable, 3> kByMode{{{false, true}, {true, false}, {false, false}}};
  const int mode = m_modeList->currentIndex();
  // An index of -1 (an empty list or no selection) returns here, leaving every control as it was.
  if (mode < 0 || mode >= static_cast<int>(kByMode.size())) return;
  // For example, mode 1 gives numbers true and flags false: interval, offset and length editable,
  // both check boxes greyed.
  const auto [numbers, flags] = kByMode[static_cast<std::size_t>(mode)];
  SetControlEnabled(*m_intervalEdit, numbers);
  SetControlEnabled(*m_offsetEdit, numbers);
  SetControlEnabled(*m_lengthEdit, numbers);
  SetControlEnabled(*m_frameIdCheck, flags);
  SetControlEnabled(*m_frameInfoCheck, flags);
}

void CTranPage::OnEnable(bool enabled, Rules rules) {
  for (QWidget* control :
       std::initializer_list<QWidget*>{m_modeList, m_directionList, m_intervalEdit, m_frameIdCheck,
                                       m_frameInfoCheck, m_offsetEdit, m_lengthEdit}) {
    // Every control first follows `enabled`; on disabling the method stops here, so the mode table
    // is never applied to a disabled page.
    SetControlEnabled(*control, enabled);
  }
  if (!enabled) return;
  // Rules::Run also round-trips the values through the record; otherwise only the states are
  // recomputed from the mode the list shows.
  if (rules == Rules::Run)
    ApplyControlRules();
  else
    ApplyControlStates();
}

}  // namespace corvane
