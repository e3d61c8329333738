// The one way the window asks for the name of a configuration file, so that
// tests can answer without a modal dialog blocking them, as MessageBoxes
// does for the boxes.
#pragma once

#include <QString>
#include <memory>

class QFileDialog;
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
 public:
  // Which dialog the desktop gets. A desktop's own dialog (GTK's, a
  // portal's) speaks the desktop's language; a build in another language
  // asks for Qt's own dialog, which speaks the program's: its columns,
  // buttons and places in the build's language.
  enum class Kind { Desktops, QtsOwn };
  explicit QtFileDialogs(Kind kind = Kind::Desktops) : m_kind(kind) {}

  // The dialog as Choose shows it.
  std::unique_ptr<QFileDialog> Make(FileChoice choice, const QString& folder,
                                    QWidget* parent) const;

 protected:
  QString Choose(FileChoice choice, const QString& folder, QWidget* parent) override;

 private:
  Kind m_kind;
};

}  // namespace corvane
