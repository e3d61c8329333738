/*
 * Builds and runs the file dialog for opening or saving a configuration. Make sets the caption,
 * the filters and the mode for the given choice. Choose shows that dialog modally and returns the
 * first selected path, or an empty string.
 */
#include "filedialogs.h"

#include <QCoreApplication>
#include <QFileDialog>
#include <QStringList>

namespace corvane {
namespace {

// The texts; tr() gives them the translation context corvane::FileDialogs.
class FileDialogWords {
  Q_DECLARE_TR_FUNCTIONS(corvane::FileDialogs)

 public:
  static QString Caption(FileChoice choice) {
    return choice == FileChoice::Open ? tr("Open configuration") : tr("Save configuration as");
  }
  static QStringList Filters() { return {tr("Configuration files (*.ini)"), tr("All files (*)")}; }
};

}  // namespace

std::unique_ptr<QFileDialog> QtFileDialogs::Make(FileChoice choice, const QString& folder,
                                                 QWidget* parent) const {
  auto dialog = std::make_unique<QFileDialog>(parent, FileDialogWords::Caption(choice), folder);
  // Qt's own dialog instead of the platform one, so its buttons and columns follow the program's
  // translation.
  if (m_kind == Kind::QtsOwn) dialog->setOption(QFileDialog::DontUseNativeDialog);
  dialog->setNameFilters(FileDialogWords::Filters());
  if (choice == FileChoice::Open) {
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    // Only a file that already exists can be accepted.
    dialog->setFileMode(QFileDialog::ExistingFile);
  } else {
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    // A name typed without an extension is given .ini.
    dialog->setDefaultSuffix(QStringLiteral("ini"));
  }
  return dialog;
}

QString QtFileDialogs::Choose(FileChoice choice, const QString& folder, QWidget* parent) {
  const std::unique_ptr<QFileDialog> dialog = Make(choice, folder, parent);
  if (dialog->exec() != QDialog::Accepted) return {};
  const QStringList chosen = dialog->selectedFiles();
  // An accepted dialog with no selection also yields an empty path, which callers treat the same
  // as a cancel.
  return chosen.isEmpty() ? QString() : chosen.front();
}

}  // namespace corvane
