#include "canpage.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QStyle>
#include <QStyleOptionFrame>
#include <algorithm>

#include "acceptancetooltips.h"
#include "accessibility.h"
#include "btrtiming.h"
#include "dataexchange.h"
#include "hexedit.h"
#include "icons.h"
#include "pagelists.h"
#include "pagerows.h"

namespace corvane {
namespace {

// Length limits of the hexadecimal fields: one byte, two bytes, four bytes
// as "00", "00 00" and "00 00 00 00".
constexpr int kOneByte = 2;
constexpr int kTwoBytes = 5;
constexpr int kFourBytes = 11;

// Width `field` needs to show `text` without scrolling: the text, the two
// pixels a line edit keeps on either side of it, the caret and the frame.
int WidthForText(const QLineEdit& field, const QString& text) {
  QStyleOptionFrame option;
  option.initFrom(&field);
  option.rect = QRect(0, 0, 100, 100);
  option.lineWidth = field.hasFrame()
                         ? field.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, &field)
                         : 0;
  const QRect contents =
      field.style()->subElementRect(QStyle::SE_LineEditContents, &option, &field);
  const QMargins margins = field.textMargins();
  constexpr int kLineEditMargin = 2;
  return QFontMetrics(field.font()).horizontalAdvance(text) + 2 * kLineEditMargin +
         field.style()->pixelMetric(QStyle::PM_TextCursorWidth, nullptr, &field) + margins.left() +
         margins.right() + option.rect.width() - contents.width();
}

// The widest two-digit byte in `font`.
QString WidestByte(const QFont& font) {
  const QFontMetrics metrics(font);
  QString widest;
  for (int byte = 0; byte < 256; ++byte) {
    const QString text = QStringLiteral("%1").arg(byte, 2, 16, QLatin1Char('0')).toUpper();
    if (metrics.horizontalAdvance(text) > metrics.horizontalAdvance(widest)) widest = text;
  }
  return widest;
}

}  // namespace

CCanPage::CCanPage(ConverterConfig& config, Build build, MessageBoxes& messages, QWidget* parent)
    : ParameterPage(config, build, messages, tr("CAN"), parent) {
  BuildLayout();
  FinishLayout();
  UpdateData(false);
  ApplyControlRules();
}

CHexEdit* CCanPage::AddHexField(const char* name, const QRect& units, int lengthLimit) {
  auto* field = new CHexEdit(this);
  field->setObjectName(QLatin1String(name));
  field->SetLengthLimit(lengthLimit);
  Place(*field, units);
  return field;
}

void CCanPage::BuildLayout() {
  QStringList bitRates{tr("Custom")};
  for (std::size_t i = 1; i < CanBtrPresets.size(); ++i) {
    bitRates << QString::fromUtf8(CanBtrPresets[i].text.data(),
                                  static_cast<qsizetype>(CanBtrPresets[i].text.size()));
  }
  m_baudRateList = MakeList(this, "baudRateList", bitRates);
  PlaceList(*m_baudRateList, {ByBuild(90, 84), 18, ByBuild(42, 48), 84});
  m_btr0Edit = AddHexField("btr0Edit", {186, 18, 12, 12}, kOneByte);
  m_btr1Edit = AddHexField("btr1Edit", {198, 18, 12, 12}, kOneByte);
  m_frameTypeList = MakeList(this, "frameTypeList", {tr("Standard Frame"), tr("Extended Frame")});
  PlaceList(*m_frameTypeList, {ByBuild(90, 84), 36, ByBuild(66, 48), 36});
  m_idEdit = AddHexField("idEdit", {108, 72, 54, 12}, kFourBytes);
  m_filterModeList = MakeList(this, "filterModeList", {tr("Dual"), tr("Single")});
  PlaceList(*m_filterModeList, {108, 90, 48, 36});
  m_customMaskCheck = new QCheckBox(tr("C&ustom mask"), this);
  m_customMaskCheck->setObjectName(QStringLiteral("customMaskCheck"));
  Place(*m_customMaskCheck, {162, 91, ByBuild(58, 64), 10});
  m_acptCodeEdit = AddHexField("acptCodeEdit", {108, 108, 54, 12}, kFourBytes);
  m_acptMaskEdit = AddHexField("acptMaskEdit", {108, 126, 54, 12}, kFourBytes);

  AddLabel("baudRateLabel", tr("Baudr&ate:"), {42, 20, 42, 8}, m_baudRateList);
  AddLabel("btrLabel", tr("&BTR0/1:"), {156, 20, 30, 8}, m_btr0Edit);
  AddLabel("filterModeLabel", tr("&Filter Mode:"), {42, 92, 66, 8}, m_filterModeList);
  AddLabel("frameTypeLabel", tr("Frame &Format:"), {42, 38, ByBuild(48, 42), 8}, m_frameTypeList);
  AddLabel("idLabel", tr("&Identifier(Tx):"), {42, 74, 60, 8}, m_idEdit);
  m_acptCodeLabel =
      AddLabel("acptCodeLabel", tr("Acceptance &Code:"), {42, 110, 60, 8}, m_acptCodeEdit);
  m_acptMaskLabel =
      AddLabel("acptMaskLabel", tr("Acceptance &Mask:"), {42, 128, 60, 8}, m_acptMaskEdit);
  AddIcon(CanPageIcon(), {6, 18, 20, 20});
  AddLabel("generalLabel", tr("General"), {6, 2, ByBuild(26, 17), 8});
  AddLine({42, 6, 185, 1});
  AddLine({42, 60, 184, 1});
  AddLabel("identifierLabel", tr("Identifier"), {6, 56, ByBuild(30, 25), 8});
  AddLabel("bpsLabel", QStringLiteral("bps"), {135, 19, 12, 8});
  AddLabel("idHexLabel", QStringLiteral("(HEX)"), {165, 74, 19, 8});
  AddLabel("acptCodeHexLabel", QStringLiteral("(HEX)"), {165, 110, 19, 8});
  AddLabel("acptMaskHexLabel", QStringLiteral("(HEX)"), {165, 128, 19, 8});
  m_btrHexLabel = AddLabel("btrHexLabel", QStringLiteral("(HEX)"), {210, 20, 19, 8});

  // The dual-filter halves lie exactly over the halves of the whole fields;
  // the rules show one group and hide the other.
  m_acptCodeLeftEdit = AddHexField("acptCodeLeftEdit", {108, 108, 27, 12}, kTwoBytes);
  m_acptCodeRightEdit = AddHexField("acptCodeRightEdit", {135, 108, 27, 12}, kTwoBytes);
  m_acptMaskLeftEdit = AddHexField("acptMaskLeftEdit", {108, 126, 27, 12}, kTwoBytes);
  m_acptMaskRightEdit = AddHexField("acptMaskRightEdit", {135, 126, 27, 12}, kTwoBytes);

  // A change of the three lists runs the rules but keeps the mask texts: a
  // mask typed, read or opened is the mask Write sends until the custom-mask
  // box is clicked or Default runs.
  const auto rules = [this] { ApplyControlRules(MaskTexts::Keep); };
  // Each register and each filter half is named for itself; the right-hand
  // pair of halves is filter 1, the left-hand pair filter 2.
  m_btr0Edit->setAccessibleName(QStringLiteral("BTR0"));
  m_btr1Edit->setAccessibleName(QStringLiteral("BTR1"));
  const QString code = AccessibleNameFromLabel(tr("Acceptance &Code:"));
  const QString mask = AccessibleNameFromLabel(tr("Acceptance &Mask:"));
  m_acptCodeRightEdit->setAccessibleName(tr("Filter 1 %1").arg(code));
  m_acptMaskRightEdit->setAccessibleName(tr("Filter 1 %1").arg(mask));
  m_acptCodeLeftEdit->setAccessibleName(tr("Filter 2 %1").arg(code));
  m_acptMaskLeftEdit->setAccessibleName(tr("Filter 2 %1").arg(mask));
  NameAfterLabel(*m_customMaskCheck, m_customMaskCheck->text());

  connect(m_baudRateList, &QComboBox::activated, this, rules);
  connect(m_frameTypeList, &QComboBox::activated, this, rules);
  connect(m_filterModeList, &QComboBox::activated, this, rules);
  connect(m_customMaskCheck, &QCheckBox::clicked, this, &CCanPage::ApplyCustomMaskRule);
  connect(m_btr0Edit, &QLineEdit::textChanged, this, &CCanPage::UpdateTimingToolTips);
  connect(m_btr1Edit, &QLineEdit::textChanged, this, &CCanPage::UpdateTimingToolTips);

  for (int i = 1; i < m_baudRateList->count() && i < static_cast<int>(CanBtrPresets.size()); ++i) {
    const BtrPreset& preset = CanBtrPresets[static_cast<std::size_t>(i)];
    if (const auto pair = ReadBtrTexts(preset.btr0, preset.btr1))
      m_baudRateList->setItemData(i, TimingSummary(*pair), Qt::ToolTipRole);
  }
  UpdateTimingToolTips();
  new AcceptanceToolTips({m_frameTypeList, m_acptCodeEdit, m_acptMaskEdit, m_acptCodeLeftEdit,
                          m_acptMaskLeftEdit, m_acptCodeRightEdit, m_acptMaskRightEdit},
                         this);
}

bool CCanPage::UpdateData(bool saveAndValidate) {
  ConverterConfig& c = Config();
  DataExchange dx = MakeExchange(saveAndValidate);
  dx.List(*m_baudRateList, c.CanBaudrate);
  dx.Text(*m_btr0Edit, c.CanBTR0);
  dx.Text(*m_btr1Edit, c.CanBTR1);
  dx.List(*m_frameTypeList, c.CanFrameType);
  dx.List(*m_filterModeList, c.CanFiterMode);
  dx.Text(*m_idEdit, c.CanID);
  dx.Text(*m_acptCodeEdit, c.CanAcptCode);
  dx.Text(*m_acptCodeLeftEdit, c.CanAcptCodeLeft);
  dx.Text(*m_acptCodeRightEdit, c.CanAcptCodeRight);
  dx.Text(*m_acptMaskEdit, c.CanAcptMask);
  dx.Text(*m_acptMaskLeftEdit, c.CanAcptMaskLeft);
  dx.Text(*m_acptMaskRightEdit, c.CanAcptMaskRight);
  dx.Check(*m_customMaskCheck, c.CanCustomMask);
  return dx.Ok();
}

QString CCanPage::TimingSummary(BtrPair pair) {
  const BtrTiming timing = DecodeBtr(pair);
  return tr("%1, sample point %2")
      .arg(QString::fromStdString(FormatBitRate(timing.bitRate)),
           QString::fromStdString(FormatSamplePoint(timing.samplePoint)));
}

void CCanPage::UpdateTimingToolTips() {
  const auto pair =
      ReadBtrTexts(m_btr0Edit->text().toStdString(), m_btr1Edit->text().toStdString());
  const QString summary = pair ? TimingSummary(*pair) : QString();
  m_btr0Edit->setToolTip(summary);
  m_btr1Edit->setToolTip(summary);
  m_baudRateList->setToolTip(summary);
  m_baudRateList->setItemData(0, summary, Qt::ToolTipRole);
}

void CCanPage::ApplyControlRules(MaskTexts masks) {
  UpdateData(true);
  ApplyBtrPreset(Config());
  UpdateData(false);
  if (masks == MaskTexts::FollowRule) ApplyCustomMaskRule();
  ApplyControlStates();
}

void CCanPage::ApplyPresetPair() {
  UpdateData(true);
  if (ApplyBtrPreset(Config())) UpdateData(false);
}

void CCanPage::ApplyCustomMaskRule() {
  UpdateData(true);
  ApplyCustomMask(Config(), PageBuild());
  ApplyMaskState();
  UpdateData(false);
}

void CCanPage::ApplyControlStates() {
  // No bit rate selected counts as a preset: the registers are then locked.
  const bool custom = m_baudRateList->currentIndex() == 0;
  SetControlEnabled(*m_btr0Edit, custom);
  SetControlEnabled(*m_btr1Edit, custom);

  const bool dual = m_filterModeList->currentIndex() == 0;
  for (QWidget* half :
       {m_acptCodeLeftEdit, m_acptCodeRightEdit, m_acptMaskLeftEdit, m_acptMaskRightEdit}) {
    half->setVisible(dual);
  }
  m_acptCodeEdit->setVisible(!dual);
  m_acptMaskEdit->setVisible(!dual);
  FollowShownFilterGroup();

  ApplyMaskState();
}

void CCanPage::FollowShownFilterGroup() {
  // The accelerators lead to whichever code and mask fields are on show.
  const bool dual = m_acptCodeEdit->isHidden();
  m_acptCodeLabel->setBuddy(dual ? m_acptCodeLeftEdit : m_acptCodeEdit);
  m_acptMaskLabel->setBuddy(dual ? m_acptMaskLeftEdit : m_acptMaskEdit);
}

void CCanPage::ApplyMaskState() {
  const bool editable = m_customMaskCheck->isChecked();
  SetControlEnabled(*m_acptMaskEdit, editable);
  SetControlEnabled(*m_acptMaskLeftEdit, editable);
  SetControlEnabled(*m_acptMaskRightEdit, editable);
}

void CCanPage::FitTexts() {
  // The template's 12 units are narrow for two digits in some fonts. Both
  // register fields then widen alike, "(HEX)" follows them a gap away (the
  // template has it touch the second field), and the group moves left as
  // far as it must to stay inside the page.
  const int field = std::max(m_btr0Edit->width(), WidthForText(*m_btr0Edit, WidestByte(font())));
  const int gap = Units().X(kLabelGapUnits);
  const int hexWidth = m_btrHexLabel->width();
  const int left = std::min(m_btr0Edit->x(), sizeHint().width() - 2 * field - gap - hexWidth);
  const int top = m_btr0Edit->y();
  const int height = m_btr0Edit->height();
  m_btr0Edit->setGeometry(left, top, field, height);
  m_btr1Edit->setGeometry(left + field, top, field, height);
  m_btrHexLabel->move(left + 2 * field + gap, m_btrHexLabel->y());
}

void CCanPage::OnEnable(bool enabled, Rules rules) {
  for (QWidget* control : std::initializer_list<QWidget*>{
           m_baudRateList, m_btr0Edit, m_btr1Edit, m_frameTypeList, m_filterModeList, m_idEdit,
           m_acptCodeEdit, m_acptCodeLeftEdit, m_acptCodeRightEdit, m_acptMaskEdit,
           m_acptMaskLeftEdit, m_acptMaskRightEdit, m_customMaskCheck}) {
    SetControlEnabled(*control, enabled);
  }
  if (!enabled) return;
  // The flag as it stands says whether the mask fields are editable; their
  // texts are the mask that was kept or read, never refilled here.
  if (rules == Rules::Run)
    ApplyControlRules(MaskTexts::Keep);
  else
    ApplyControlStates();
}

}  // namespace corvane
