// The Conversion page: conversion mode and direction, what a serial frame
// carries of the CAN frame, and the gap between serial frames.
#pragma once

#include "parameterpage.h"

class QCheckBox;
class QComboBox;

namespace corvane {

class NumberEdit;
class SpinArrows;

class CTranPage : public ParameterPage {
  Q_OBJECT

 public:
  // Builds the page over the conversion group of `config`, which the window
  // owns and which outlives the page, then runs the creation handler: lists
  // filled, values shown, arrow ranges set (interval 2..10, offset 0..7,
  // length 1..4), ApplyControlRules run. The integer prompt of the number
  // fields goes through `messages`.
  CTranPage(ConverterConfig& config, Build build, MessageBoxes& messages,
            QWidget* parent = nullptr);

  // Controls to values (a failure there does not stop the rule);
  // ApplyControlStates; values to controls. Runs on a change of the mode
  // list, on enabling and after Default.
  void ApplyControlRules();

  // The mode the list shows decides which of the number fields and check
  // boxes can be edited (no mode selected: none changes). Texts stay.
  void ApplyControlStates() override;

 protected:
  // Order: TranMode, TranDir, TranSpace, TranID, TranInfo, TranIdBase,
  // TranLength. Taking values fails at a number field whose text does not
  // begin with a number: the integer prompt is shown, the field gets the
  // focus with its text selected, and it and the later values keep theirs.
  void DoDataExchange(DataExchange& dx, ConverterConfig& values) override;
  void OnEnable(bool enabled, Rules rules) override;

 private:
  void BuildLayout();
  NumberEdit* AddNumberField(const char* name, const QRect& units, SpinArrows*& arrows,
                             const char* arrowsName, int lower, int upper);

  QComboBox* m_modeList = nullptr;
  QComboBox* m_directionList = nullptr;
  QCheckBox* m_frameIdCheck = nullptr;
  QCheckBox* m_frameInfoCheck = nullptr;
  NumberEdit* m_offsetEdit = nullptr;
  NumberEdit* m_lengthEdit = nullptr;
  NumberEdit* m_intervalEdit = nullptr;
  SpinArrows* m_offsetArrows = nullptr;
  SpinArrows* m_lengthArrows = nullptr;
  SpinArrows* m_intervalArrows = nullptr;
};

}  // namespace corvane
