#include "unwrittenchanges.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>

#include "parameterpage.h"

namespace corvane {
namespace {

// Whether two records hold the same page values; the device bar's two
// values are not the pages'.
bool SamePageValues(ConverterConfig a, const ConverterConfig& b) {
  a.DeviceType = b.DeviceType;
  a.ConfigPort = b.ConfigPort;
  return a == b;
}

}  // namespace

UnwrittenChanges::UnwrittenChanges(SheetPages pages, const ConverterConfig& record)
    : m_pages(pages), m_record(record) {
  // Every edit of a value control may make the pages differ from what was
  // last read, written, opened or saved.
  for (ParameterPage* page : m_pages.All()) {
    for (QLineEdit* field : page->findChildren<QLineEdit*>())
      connect(field, &QLineEdit::textChanged, this, &UnwrittenChanges::Update);
    for (QComboBox* list : page->findChildren<QComboBox*>())
      connect(list, &QComboBox::currentIndexChanged, this, &UnwrittenChanges::Update);
    for (QAbstractButton* box : page->findChildren<QAbstractButton*>())
      connect(box, &QAbstractButton::toggled, this, &UnwrittenChanges::Update);
  }
}

void UnwrittenChanges::Update() {
  if (m_pauses > 0) return;
  ConverterConfig shown = m_record;
  const bool changed = !m_pages.PeekValues(shown) || !SamePageValues(shown, m_baseline);
  if (changed == m_changed) return;
  m_changed = changed;
  emit MarkChanged();
}

void UnwrittenChanges::BaselineFromPages() {
  ConverterConfig shown = m_record;
  m_baseline = m_pages.PeekValues(shown) ? shown : m_record;
  Update();
}

}  // namespace corvane
