#include "pagesundo.h"

#include <QAction>
#include <QWidget>

#include "canpage.h"

namespace corvane {
namespace {

// `values` with the device bar's two values of `device`.
ConverterConfig WithDeviceOf(ConverterConfig values, const ConverterConfig& device) {
  values.DeviceType = device.DeviceType;
  values.ConfigPort = device.ConfigPort;
  return values;
}

}  // namespace

PagesUndo::PagesUndo(QWidget& window, ConverterConfig& record, SheetPages pages)
    : m_record(record), m_pages(pages), m_action(new QAction(tr("&Undo"), &window)) {
  m_action->setObjectName(QStringLiteral("undoAction"));
  // In a text field Ctrl+Z stays the field's, undoing its typing: the
  // field takes the key before the window's shortcut sees it.
  m_action->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
  UpdateAction();
}

void PagesUndo::Push(Kind kind, const QString& fileName) {
  Snapshot snapshot{kind, m_record, {}, fileName};
  for (std::size_t i = 0; i < snapshot.states.size(); ++i)
    snapshot.states[i] = m_pages.All()[i]->SaveControlStates();
  m_snapshots.push_back(std::move(snapshot));
  if (m_snapshots.size() > static_cast<std::size_t>(kLevels))
    m_snapshots.erase(m_snapshots.begin());
  UpdateAction();
}

void PagesUndo::DropLatest() {
  if (!m_snapshots.empty()) m_snapshots.pop_back();
  UpdateAction();
}

std::optional<QString> PagesUndo::Undo() {
  if (m_snapshots.empty()) return std::nullopt;
  const Snapshot snapshot = std::move(m_snapshots.back());
  m_snapshots.pop_back();
  m_record = WithDeviceOf(snapshot.values, m_record);
  const std::array<ParameterPage*, 3> pages = m_pages.All();
  for (ParameterPage* page : pages) page->UpdateData(false);
  for (std::size_t i = 0; i < pages.size(); ++i) pages[i]->RestoreControlStates(snapshot.states[i]);
  // Values from pages that were disabled then (a first start shows the
  // profile's pair under any preset) are now on editable ones: a preset
  // shows its own pair, as whenever the pages become editable.
  CCanPage& can = m_pages.Can();
  if (can.IsPageEnabled() && !snapshot.states[2].pageEnabled) can.ApplyPresetPair();
  UpdateAction();
  return snapshot.fileName;
}

void PagesUndo::UpdateAction() {
  if (m_snapshots.empty()) {
    m_action->setText(tr("&Undo"));
    m_action->setEnabled(false);
    return;
  }
  switch (m_snapshots.back().kind) {
    case Kind::Read:
      m_action->setText(tr("&Undo Read"));
      break;
    case Kind::Default:
      m_action->setText(tr("&Undo Default"));
      break;
    case Kind::Open:
      m_action->setText(tr("&Undo Open"));
      break;
  }
  m_action->setEnabled(true);
}

}  // namespace corvane
