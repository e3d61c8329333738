// The CAN page: bit rate (a preset or custom bus timing registers), frame
// format, transmit identifier and the single or dual acceptance filter.
#pragma once

#include "btrtiming.h"
#include "parameterpage.h"

class QCheckBox;
class QComboBox;
class QLabel;

namespace corvane {

class CHexEdit;

class CCanPage : public ParameterPage {
  Q_OBJECT

 public:
  // Builds the page over the CAN group of `config`, which the window owns
  // and which outlives the page, then runs the creation handler: lists
  // filled, values shown, field lengths set, ApplyControlRules run (which
  // writes the preset and the custom-mask state back into `config`).
  CCanPage(ConverterConfig& config, Build build, MessageBoxes& messages, QWidget* parent = nullptr);

  // What the rules do with the mask texts: the custom-mask rule in full
  // (Default, the page's creation), or only the mask fields' enabling (a
  // change of the three lists, the page being enabled on Connect): a mask
  // typed, kept in the profile or read from the converter is then the mask
  // that Write sends, in either build, until the custom-mask box is clicked.
  enum class MaskTexts { FollowRule, Keep };

  // Controls to values; for a preset bit rate the BTR fields filled with
  // the preset's texts (Custom or no bit rate selected: both kept); values
  // to controls; ApplyCustomMaskRule (or, with MaskTexts::Keep, the mask
  // fields' enabling alone); then ApplyControlStates. Runs on a change of
  // the three lists and on enabling (both MaskTexts::Keep), and after
  // Default.
  void ApplyControlRules(MaskTexts masks = MaskTexts::FollowRule);

  // The bit-rate rule alone: for a preset, the record and the BTR fields
  // take the preset's own pair; Custom or no bit rate selected keeps both.
  // Every other value and every state stay. For where the values on the
  // pages become what is written or saved without the whole rules running
  // (a file opened, Save, an Undo onto pages enabled since).
  void ApplyPresetPair();

  // Controls to values; the mask fields follow the custom-mask flag (clear:
  // zeros and greyed; set: editable, and in the English build all ones);
  // values to controls. Runs on a click of the custom-mask box.
  void ApplyCustomMaskRule();

  // The states alone, from what the controls show: the BTR fields editable
  // only for Custom, the dual halves shown in place of the whole code and
  // mask for Dual, the mask fields editable only while the box is ticked.
  void ApplyControlStates() override;

 protected:
  // Order: CanBaudrate, CanBTR0, CanBTR1, CanFrameType, CanFiterMode, CanID,
  // CanAcptCode, CanAcptCodeLeft, CanAcptCodeRight, CanAcptMask,
  // CanAcptMaskLeft, CanAcptMaskRight, CanCustomMask. Hidden and disabled
  // fields take part. Cannot fail.
  void DoDataExchange(DataExchange& dx, ConverterConfig& values) override;
  void OnEnable(bool enabled, Rules rules) override;
  void OnStatesRestored() override { FollowShownFilterGroup(); }
  // The register fields show any two-digit byte whole (see canpage.cpp).
  void FitTexts() override;

 private:
  void BuildLayout();
  void ApplyMaskState();
  void FollowShownFilterGroup();
  // The bit rate and sample point of the registers as they stand, on the
  // two BTR fields and the bit-rate list; each preset item names its own.
  void UpdateTimingToolTips();
  // "250 kbit/s, sample point 87.5 %" in the build's language.
  static QString TimingSummary(BtrPair pair);
  CHexEdit* AddHexField(const char* name, const QRect& units, int lengthLimit);

  QComboBox* m_baudRateList = nullptr;
  CHexEdit* m_btr0Edit = nullptr;
  CHexEdit* m_btr1Edit = nullptr;
  QComboBox* m_frameTypeList = nullptr;
  CHexEdit* m_idEdit = nullptr;
  QComboBox* m_filterModeList = nullptr;
  QCheckBox* m_customMaskCheck = nullptr;
  CHexEdit* m_acptCodeEdit = nullptr;
  CHexEdit* m_acptMaskEdit = nullptr;
  CHexEdit* m_acptCodeLeftEdit = nullptr;
  CHexEdit* m_acptCodeRightEdit = nullptr;
  CHexEdit* m_acptMaskLeftEdit = nullptr;
  CHexEdit* m_acptMaskRightEdit = nullptr;
  QLabel* m_acptCodeLabel = nullptr;
  QLabel* m_acptMaskLabel = nullptr;
  QLabel* m_btrHexLabel = nullptr;
};

}  // namespace corvane
