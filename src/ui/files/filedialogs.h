// The one way the window asks for the name of a configuration file, so that
// tests can answer without a modal dialog blocking them, as MessageBoxes
// does for the boxes.
#pragma once

#include <QString>

class QWidget;

namespace corvane {

enum class FileChoice {
  Open,  // an existing file to read
  Save,  // a file to write, new or to be replaced
};

class FileDialogs {
 public:
  virtual ~FileDialogs() = default;

  // Asks for a configuration file (*.ini) in a modal dialog owned by
  // `parent`, starting in `folder`. Returns the chosen path, empty when the
  // user cancelled. Never fails.
  QString Ask(FileChoice choice, const QString& folder, QWidget* parent) {
    return Choose(choice, folder, parent);
  }

 protected:
  virtual QString Choose(FileChoice choice, const QString& folder, QWidget* parent) = 0;
};

// The real dialogs, on QFileDialog: configuration files (*.ini) or all
// files; a name typed without an extension is saved with .ini, and an
// existing file is replaced only after the dialog has asked.
class QtFileDialogs final : public FileDialogs {
 protected:
  QString Choose(FileChoice choice, const QString& folder, QWidget* parent) override;
};

}  // namespace corvane
