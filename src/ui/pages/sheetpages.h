// The window's three parameter pages together, Conversion, Serial and CAN,
// built over one record: their values taken, peeked at and shown as one.
#pragma once

#include <array>

#include "converterconfig.h"

namespace corvane {

class CCanPage;
class CSerialPage;
class CTranPage;
class ParameterPage;

// A handle on the pages, cheap to copy; the pages outlive every copy.
class SheetPages {
 public:
  SheetPages(CTranPage& tran, CSerialPage& serial, CCanPage& can)
      : m_tran(&tran), m_serial(&serial), m_can(&can) {}

  // Conversion, Serial, CAN: the order of the tabs and of every exchange.
  std::array<ParameterPage*, 3> All() const;
  CCanPage& Can() const { return *m_can; }

  // Takes the values of the three pages into their record (UpdateData(true)
  // on each), every page even after one has failed. False when a number
  // field failed; its page has shown the integer prompt.
  bool TakeValues() const;

  // What the pages show, written into the pages' fields of `into` (the
  // device group and anything else stays as `into` had it), without a
  // prompt, a move of the focus or a change to the pages' own record. False
  // when a number field does not hold a number.
  bool PeekValues(ConverterConfig& into) const;

  // Shows the record's values in the controls of the three pages
  // (UpdateData(false) on each), then makes each page's enabling and
  // showing follow them (ApplyControlStates): texts stay as the record has
  // them.
  void ShowValues() const;

 private:
  CTranPage* m_tran;
  CSerialPage* m_serial;
  CCanPage* m_can;
};

}  // namespace corvane
