// Whether the pages hold changes that are neither written to the converter
// nor saved to a file: what the pages show against what they held after
// the last Read, Write, Open or Save.
#pragma once

#include <QObject>

#include "converterconfig.h"
#include "sheetpages.h"

namespace corvane {

class UnwrittenChanges final : public QObject {
  Q_OBJECT

 public:
  // Follows every edit of a value control of `pages`, which are built over
  // `record`; both outlive this object. The device group of `record` is the
  // device bar's, not the pages', and never counts. There is no baseline
  // until BaselineFromPages.
  UnwrittenChanges(SheetPages pages, const ConverterConfig& record);

  // Whether the pages differ from the baseline, as last compared.
  bool Changed() const { return m_changed; }

  // Held while the window itself puts values or states on the pages (a
  // Read shown, a rule run, an Undo): those edits are not the user's, so
  // nothing is compared while any pause is held. Ending one compares
  // nothing either: its holder compares (Update) or sets a new baseline
  // afterwards, once the pages are complete.
  class Pause {
   public:
    explicit Pause(UnwrittenChanges& changes) : m_changes(changes) { ++m_changes.m_pauses; }
    ~Pause() { --m_changes.m_pauses; }
    Pause(const Pause&) = delete;
    Pause& operator=(const Pause&) = delete;

   private:
    UnwrittenChanges& m_changes;
  };

  // Compares what the pages show with the baseline, unless paused; a
  // number field that holds no number counts as changed. MarkChanged()
  // when the result differs from the last one.
  void Update();

  // What the pages show becomes the baseline (as shown: an index outside
  // its list shows, and reads back, as none), then compares as Update does.
  void BaselineFromPages();

 signals:
  // Changed() has turned.
  void MarkChanged();

 private:
  SheetPages m_pages;
  const ConverterConfig& m_record;
  ConverterConfig m_baseline;
  bool m_changed = false;
  int m_pauses = 0;
};

}  // namespace corvane
