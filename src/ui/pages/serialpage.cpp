/*
 * Builds the Serial page's five drop-down lists with their labels, icon and rule, and moves their
 * values between the lists and the shared converter record. The constructor lays the page out,
 * finishes the layout through the base page, then shows the record's values once. Baud rate and
 * parity follow the page's enabling. Data bits, stop bits and flow control are disabled when
 * built, and OnEnable never touches them, so they stay greyed while still exchanging their values
 * with the record.
 */
#include "serialpage.h"

#include <QComboBox>
#include <QLabel>

#include "dataexchange.h"
#include "icons.h"
#include "pagelists.h"

namespace corvane {

CSerialPage::CSerialPage(ConverterConfig& config, Build build, MessageBoxes& messages,
                         QWidget* parent)
    : ParameterPage(config, build, messages, tr("Serial"), parent) {
  // BuildLayout must come first: UpdateData dereferences every list pointer, and each is null
  // until it is made there.
  BuildLayout();
  FinishLayout();
  // False runs record to controls, so the lists open showing the stored values; the returned
  // result is ignored.
  UpdateData(false);
}

void CSerialPage::BuildLayout() {
  // The serial bit rates and the line settings read the same in both builds.
  m_baudRateList =
      MakeList(this, "baudRateList",
               {QStringLiteral("600"), QStringLiteral("1200"), QStringLiteral("2400"),
                QStringLiteral("4800"), QStringLiteral("9600"), QStringLiteral("14400"),
                QStringLiteral("19200"), QStringLiteral("38400"), QStringLiteral("57600"),
                QStringLiteral("115200")});
  // All five lists share the column at x 90 and stand 18 units apart (18, 36, 54, 72, 90), each
  // row matching its label's y plus about 2.
  PlaceList(*m_baudRateList, {90, 18, 78, 132});
  m_dataBitList = MakeList(
      this, "dataBitList",
      {QStringLiteral("5"), QStringLiteral("6"), QStringLiteral("7"), QStringLiteral("8")});
  PlaceList(*m_dataBitList, {90, 36, 78, 60});
  // The fourth parity entry, "2 stop bits", is the only way to choose two stop bits, since the
  // stop bit list stays disabled; its tooltip below points the user here.
  m_parityList =
      MakeList(this, "parityList", {tr("No parity"), tr("Even"), tr("Odd"), tr("2 stop bits")});
  PlaceList(*m_parityList, {90, 54, 78, 72});
  m_stopBitList = MakeList(this, "stopBitList",
                           {QStringLiteral("1"), QStringLiteral("1.5"), QStringLiteral("2")});
  PlaceList(*m_stopBitList, {90, 72, 78, 54});
  m_flowCtrlList =
      MakeList(this, "flowCtrlList", {QStringLiteral("Xon/Xoff"), tr("Hardware"), tr("None")});
  PlaceList(*m_flowCtrlList, {90, 90, 78, 72});

  AddLabel("baudRateLabel", tr("Ba&udrate:"), {42, 20, 48, 8}, m_baudRateList);
  AddLabel("parityLabel", tr("&Parity:"), {42, 56, 48, 8}, m_parityList);
  AddLabel("generalLabel", tr("General"), {6, 2, ByBuild(26, 17), 8});
  AddIcon(SerialPageIcon(), {6, 18, 20, 20});
  AddLine({42, 6, 186, 1});
  AddLabel("bpsLabel", QStringLiteral("bps"), {174, 20, 12, 8});
  // These three labels are kept so that they can be given tooltips and greyed together with their
  // lists below.
  QLabel* dataBitLabel = AddLabel("dataBitLabel", tr("&Data Bit:"), {42, 38, 48, 8}, m_dataBitList);
  QLabel* stopBitLabel = AddLabel("stopBitLabel", tr("&Stop Bit:"), {42, 74, 48, 8}, m_stopBitList);
  QLabel* flowCtrlLabel =
      AddLabel("flowCtrlLabel", tr("&Flow Ctrl:"), {42, 92, 48, 8}, m_flowCtrlList);

  // The converter takes neither of these from the tool: they stay shown but
  // greyed, whatever the state of the page, and say why when hovered (a
  // disabled widget still gets its tooltip in Qt).
  const QString fixed =
      tr("Fixed by the converter: the tool neither reads nor writes this setting.");
  const QString fixedStopBits =
      tr("Fixed by the converter: the tool neither reads nor writes this setting. For 2 stop "
         "bits, choose \"2 stop bits\" in the Parity list.");
  // Both the list and its label get the tooltip, so hovering either one explains why it is greyed.
  for (QWidget* widget :
       std::initializer_list<QWidget*>{m_dataBitList, dataBitLabel, m_flowCtrlList, flowCtrlLabel})
    widget->setToolTip(fixed);
  for (QWidget* widget : std::initializer_list<QWidget*>{m_stopBitList, stopBitLabel})
    widget->setToolTip(fixedStopBits);
  for (QWidget* widget :
       std::initializer_list<QWidget*>{m_dataBitList, m_stopBitList, m_flowCtrlList, dataBitLabel,
                                       stopBitLabel, flowCtrlLabel}) {
    // Disabled once here; OnEnable touches only the baud rate and parity lists, so nothing in this
    // page enables these again.
    widget->setEnabled(false);
  }
}

bool CSerialPage::UpdateData(bool saveAndValidate) {
  ConverterConfig& c = Config();
  // The flag sets the direction: true takes the lists into the record, false writes the record
  // into the lists.
  DataExchange dx = MakeExchange(saveAndValidate);
  dx.List(*m_baudRateList, c.SerialBaudrate);
  dx.List(*m_parityList, c.SerialParity);
  // The disabled lists still exchange, so their record values are shown and read back unchanged.
  dx.List(*m_dataBitList, c.SerialDataBit);
  dx.List(*m_stopBitList, c.SerialStopBit);
  dx.List(*m_flowCtrlList, c.SerialFlowCtrl);
  return dx.Ok();
}

// The Rules argument is unused here, since the page has no control rules; only the two editable
// lists follow `enabled`.
void CSerialPage::OnEnable(bool enabled, Rules) {
  SetControlEnabled(*m_baudRateList, enabled);
  SetControlEnabled(*m_parityList, enabled);
}

}  // namespace corvane
