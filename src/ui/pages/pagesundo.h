// Undo for the commands that replace every value on the pages (Read,
// Default, Open): what the pages showed before each, up to kLevels back,
// and the window's Undo action, whose text names the command it undoes.
#pragma once

#include <QCoreApplication>
#include <QString>
#include <array>
#include <optional>
#include <vector>

#include "converterconfig.h"
#include "parameterpage.h"
#include "sheetpages.h"

class QAction;
class QWidget;

namespace corvane {

class PagesUndo {
  Q_DECLARE_TR_FUNCTIONS(corvane::PagesUndo)

 public:
  enum class Kind { Read, Default, Open };
  static constexpr int kLevels = 20;

  // Makes the Undo action (Ctrl+Z) as a child of `window`, which shows it
  // and runs the command on its trigger. `pages` are built over `record`;
  // all three outlive this object.
  PagesUndo(QWidget& window, ConverterConfig& record, SheetPages pages);
  PagesUndo(const PagesUndo&) = delete;
  PagesUndo& operator=(const PagesUndo&) = delete;

  // "Undo Read" and the like, disabled while there is nothing to undo.
  QAction& Action() const { return *m_action; }

  // Keeps what the pages show now, before a command of `kind` replaces it:
  // the record's page values (which the caller has just taken from the
  // controls), every control's enabled and shown state, and `fileName`,
  // the file the pages hold. Beyond kLevels the oldest goes.
  void Push(Kind kind, const QString& fileName);

  // Forgets what the last Push kept: its command changed nothing.
  void DropLatest();

  // Puts back on the pages the values and states the last Push kept, and
  // forgets it. The record's device group stays, and no page rule runs,
  // except that a CAN page enabled since shows its preset's own pair. The
  // result is the file the pages held then; nullopt, with nothing changed,
  // when there is nothing to undo. The caller holds change tracking back
  // meanwhile.
  std::optional<QString> Undo();

 private:
  // What the pages showed before a command that replaced them.
  struct Snapshot {
    Kind kind;
    ConverterConfig values;
    std::array<ParameterPage::ControlStates, 3> states;
    QString fileName;
  };

  void UpdateAction();

  ConverterConfig& m_record;
  SheetPages m_pages;
  QAction* m_action;
  std::vector<Snapshot> m_snapshots;
};

}  // namespace corvane
