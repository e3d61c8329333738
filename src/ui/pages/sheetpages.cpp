/*
 * Runs each whole-sheet operation over the three pages in tab order: Conversion, Serial, CAN.
 */
#include "sheetpages.h"

#include "canpage.h"
#include "serialpage.h"
#include "tranpage.h"

namespace corvane {

std::array<ParameterPage*, 3> SheetPages::All() const {
  return {m_tran, m_serial, m_can};
}

bool SheetPages::TakeValues() const {
  bool ok = true;
  // The page call comes before `&& ok`, so a failed page never short-circuits the pages after it.
  for (ParameterPage* page : All()) ok = page->UpdateData(true) && ok;
  return ok;
}

bool SheetPages::PeekValues(ConverterConfig& into) const {
  bool ok = true;
  for (ParameterPage* page : All()) ok = page->PeekValues(into) && ok;
  return ok;
}

void SheetPages::ShowValues() const {
  for (ParameterPage* page : All()) page->UpdateData(false);
  // Every page's values are shown before any page's states are applied.
  for (ParameterPage* page : All()) page->ApplyControlStates();
}

}  // namespace corvane
