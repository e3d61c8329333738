// Open configuration… (Ctrl+O) and Save configuration as… (Ctrl+S):
// configuration files in the format of corvane-cli read and write, with or
// without a converter, and the file the pages hold.
#pragma once

#include <QCoreApplication>
#include <QString>
#include <memory>

#include "converterconfig.h"
#include "filedialogs.h"
#include "lastfolderstore.h"
#include "sheetpages.h"

class QAction;
class QWidget;

namespace corvane {

class MessageBoxes;
class PagesUndo;
class UnwrittenChanges;

class ConfigFileCommands {
  Q_DECLARE_TR_FUNCTIONS(corvane::ConfigFileCommands)

 public:
  // What the commands ask of the window whose pages they fill and save.
  class Window {
   public:
    // Whether a converter is connected now.
    virtual bool ConverterConnected() const = 0;
    // Shows on the pages the values an opened file has just put into the
    // record. Without a converter the pages first become editable for
    // them: their rules' states follow the values, no value is rewritten.
    virtual void ShowOpenedValues() = 0;
    // Writes the model and port that the device bar shows now into the
    // device group of `record`.
    virtual void TakeDeviceShown(ConverterConfig& record) const = 0;
    // The file the pages hold (FileName) has changed.
    virtual void FileChanged() = 0;

   protected:
    ~Window() = default;
  };

  // `widget` is the window: it owns the dialogs, the boxes (captioned
  // `caption`, through `messages`) and the two actions. `pages` are built
  // over `record`; Open can be undone through `undo`, and what was opened
  // or saved is the baseline of `changes`. The last folder of the dialogs
  // is kept in the settings file at `settingsPath`. Every reference
  // outlives this object.
  ConfigFileCommands(QWidget& widget, Window& window, Build build, ConverterConfig& record,
                     SheetPages pages, PagesUndo& undo, UnwrittenChanges& changes,
                     MessageBoxes& messages, QString caption, const QString& settingsPath);
  ConfigFileCommands(const ConfigFileCommands&) = delete;
  ConfigFileCommands& operator=(const ConfigFileCommands&) = delete;

  // The two commands as actions with their keys; the window runs them on a
  // trigger.
  QAction& OpenAction() const { return *m_openAction; }
  QAction& SaveAction() const { return *m_saveAction; }

  // The dialogs that Open and Save ask with: the real ones until a test
  // gives its own, which must outlive this object.
  void SetFileDialogs(FileDialogs& dialogs) { m_dialogs = &dialogs; }

  // Both commands first take the values from the pages, as Write does,
  // and stop at a number field that fails. Neither touches the converter
  // or the profile.
  //
  // Open reads the file (asked for in a dialog unless `path` is given, as
  // for a dropped file) over the pages' values with corvane-cli write's
  // strictness: a refused file changes nothing and its problems are shown
  // in a box; an accepted one is shown on the pages (keys it does not
  // hold, DeviceType and ConfigPort keep their values), and its warnings,
  // if any, in a box after that. A preset bit rate comes with its own
  // register pair. True when a file was opened.
  bool Open(const QString& path = {});
  // Save asks for a file and writes the pages' values to it in one piece,
  // as corvane-cli read prints a converter's, a preset with its own pair;
  // without a converter the device bar's model and port go with them. A
  // failure is shown in a box. True when the file was written.
  bool Save();

  // The file the pages were last opened from or saved to; empty when none
  // or after a Read.
  const QString& FileName() const { return m_fileName; }
  void SetFileName(const QString& fileName) { m_fileName = fileName; }

 private:
  // Asks for a file in the last folder, and remembers the folder chosen.
  QString AskPath(FileChoice choice);
  void Message(const QString& text);

  QWidget& m_widget;
  Window& m_window;
  ConverterConfig& m_record;
  SheetPages m_pages;
  PagesUndo& m_undo;
  UnwrittenChanges& m_changes;
  MessageBoxes& m_messages;
  QString m_caption;
  QAction* m_openAction;
  QAction* m_saveAction;
  std::unique_ptr<FileDialogs> m_ownDialogs;
  FileDialogs* m_dialogs;
  LastFolderStore m_lastFolder;
  QString m_fileName;
};

}  // namespace corvane
