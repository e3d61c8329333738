// The Serial page: the converter's own serial bit rate and parity, and the
// three line settings it shows but never lets the user change.
#pragma once

#include "parameterpage.h"

class QComboBox;

namespace corvane {

class CSerialPage : public ParameterPage {
  Q_OBJECT

 public:
  // Builds the page over the serial group of `config`, which the window
  // owns and which outlives the page, and shows its values. Prompts go
  // through `messages` (this page has none of its own).
  CSerialPage(ConverterConfig& config, Build build, MessageBoxes& messages,
              QWidget* parent = nullptr);

 protected:
  // Order: SerialBaudrate, SerialParity, SerialDataBit, SerialStopBit,
  // SerialFlowCtrl. Cannot fail.
  void DoDataExchange(DataExchange& dx, ConverterConfig& values) override;
  void OnEnable(bool enabled, Rules rules) override;

 private:
  void BuildLayout();

  QComboBox* m_baudRateList = nullptr;
  QComboBox* m_dataBitList = nullptr;
  QComboBox* m_parityList = nullptr;
  QComboBox* m_stopBitList = nullptr;
  QComboBox* m_flowCtrlList = nullptr;
};

}  // namespace corvane
