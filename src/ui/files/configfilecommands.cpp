#include "configfilecommands.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QWidget>

#include "canpage.h"
#include "configfiles.h"
#include "messageboxes.h"
#include "pagesundo.h"
#include "unwrittenchanges.h"
#include "valuefindings.h"

namespace corvane {

ConfigFileCommands::ConfigFileCommands(QWidget& widget, Window& window, Build build,
                                       ConverterConfig& record, SheetPages pages, PagesUndo& undo,
                                       UnwrittenChanges& changes, MessageBoxes& messages,
                                       QString caption, const QString& settingsPath)
    : m_widget(widget),
      m_window(window),
      m_record(record),
      m_pages(pages),
      m_undo(undo),
      m_changes(changes),
      m_messages(messages),
      m_caption(std::move(caption)),
      m_openAction(new QAction(tr("&Open configuration…"), &widget)),
      m_saveAction(new QAction(tr("Save configuration &as…"), &widget)),
      m_ownDialogs(std::make_unique<QtFileDialogs>(
          build == Build::Chinese ? QtFileDialogs::Kind::QtsOwn : QtFileDialogs::Kind::Desktops)),
      m_dialogs(m_ownDialogs.get()),
      m_lastFolder(settingsPath) {
  m_openAction->setObjectName(QStringLiteral("openConfigAction"));
  m_openAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
  m_saveAction->setObjectName(QStringLiteral("saveConfigAction"));
  m_saveAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
}

void ConfigFileCommands::Message(const QString& text) {
  m_messages.Show(m_caption, text, MessageIcon::None, &m_widget);
}

QString ConfigFileCommands::AskPath(FileChoice choice) {
  QString folder = m_lastFolder.Load();
  if (folder.isEmpty() || !QFileInfo(folder).isDir()) folder = QDir::homePath();
  const QString path = m_dialogs->Ask(choice, folder, &m_widget);
  if (!path.isEmpty()) m_lastFolder.Save(QFileInfo(path).absolutePath());
  return path;
}

bool ConfigFileCommands::Open(const QString& path) {
  if (!m_pages.TakeValues()) return false;
  const QString chosen = path.isEmpty() ? AskPath(FileChoice::Open) : path;
  if (chosen.isEmpty()) return false;
  ConfigText file = OpenConfigFile(chosen, m_record);
  if (!file.Accepted()) {
    Message(RefusalText(chosen, file));
    return false;
  }
  // The bit rate on show is the timing sent: a preset with another pair in
  // the file comes with its own pair, and the warning says so.
  TakePresetPair(file);
  m_undo.Push(PagesUndo::Kind::Open, m_fileName);
  m_record = file.config;
  m_fileName = chosen;
  m_window.ShowOpenedValues();
  // A pair the file left to the pages follows their preset as well.
  {
    const UnwrittenChanges::Pause pause(m_changes);
    m_pages.Can().ApplyPresetPair();
  }
  m_changes.BaselineFromPages();
  m_window.FileChanged();
  // The file was opened, but something in it needs a look: a warning.
  if (!file.warnings.empty())
    m_messages.Show(m_caption, WarningsText(chosen, file), MessageIcon::Warning, &m_widget);
  return true;
}

bool ConfigFileCommands::Save() {
  if (!m_pages.TakeValues()) return false;
  const QString path = AskPath(FileChoice::Save);
  if (path.isEmpty()) return false;
  // Saved as Write would send it: a preset with its own pair, which the
  // page shows from now on (greyed pages may show the profile's other pair).
  {
    const UnwrittenChanges::Pause pause(m_changes);
    m_pages.Can().ApplyPresetPair();
  }
  ConverterConfig saved = m_record;
  // Prepared without a converter for the model and port that the device
  // bar shows now; the record keeps those of the last connection until
  // Connect.
  if (!m_window.ConverterConnected()) m_window.TakeDeviceShown(saved);
  const QString failure = SaveConfigFile(path, saved);
  if (!failure.isEmpty()) {
    Message(failure);
    return false;
  }
  m_fileName = path;
  m_changes.BaselineFromPages();
  m_window.FileChanged();
  return true;
}

}  // namespace corvane
