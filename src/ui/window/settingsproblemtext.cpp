/*
 * Turns failures of the settings file into the window's texts, all through tr() in the
 * SettingsProblemText context. An unreadable file is explained either by its kind, when it is not
 * a regular file, or by its system error. A failed save names the step that failed. A read failure
 * during a save reuses the same explanation as an unreadable file.
 */
#include "settingsproblemtext.h"

#include <QCoreApplication>
#include <cerrno>
#include <cstring>

namespace corvane {
namespace {

// The texts; tr() gives them the translation context
// corvane::SettingsProblemText.
class SettingsProblemWords {
  Q_DECLARE_TR_FUNCTIONS(corvane::SettingsProblemText)

 public:
  static QString Unreadable(const QString& path, const QString& reason) {
    return tr("The settings file %1 cannot be read: %2\nThe window starts with the factory values "
              "and leaves the file as it is; COM names do not use the port map in it.")
        .arg(path, reason);
  }
  static QString Reason(const SettingsFileProblem& problem) {
    // A non-empty fileType wins over osError: a folder at the path reads as "it is a directory,
    // not a regular file".
    if (!problem.fileType.isEmpty()) return tr("it is a %1, not a regular file").arg(Type(problem));
    return SystemReason(problem.osError);
  }
  static QString SystemReason(int osError) {
    switch (osError) {
      // Only these two errors get translatable texts; any other code falls back to the C library's
      // message, decoded from the local 8-bit encoding and not run through tr().
      case ENOENT:
        return tr("No such file or directory");
      case EACCES:
        return tr("Permission denied");
      default:
        return QString::fromLocal8Bit(std::strerror(osError));
    }
  }
  static QString NotRemembered(const QString& why) {
    return tr("The values could not be remembered: %1").arg(why);
  }
  static QString Why(const SettingsWriteFailure& failure) {
    using Step = SettingsWriteFailure::Step;
    switch (failure.step) {
      case Step::Folder:
        return tr("the folder %1 cannot be made (%2)").arg(failure.path, failure.reason);
      case Step::Lock:
        return tr("another program keeps %1 locked").arg(failure.path);
      case Step::Read:
        return tr("%1 cannot be read (%2)")
            .arg(failure.path,
                 failure.readProblem ? Reason(*failure.readProblem) : SystemReason(EIO));
      case Step::Write:
        // Write leaves the switch to share the final return, which also serves any step value the
        // switch does not list.
        break;
    }
    return tr("%1 cannot be written (%2)").arg(failure.path, failure.reason);
  }

 private:
  static QString Type(const SettingsFileProblem& problem) {
    const QString& type = problem.fileType;
    if (type == QLatin1String("directory")) return tr("directory");
    if (type == QLatin1String("FIFO")) return tr("FIFO");
    if (type == QLatin1String("character device")) return tr("character device");
    if (type == QLatin1String("block device")) return tr("block device");
    if (type == QLatin1String("socket")) return tr("socket");
    // Any type name not listed reads as "special file", so the text never carries the raw type
    // string.
    return tr("special file");
  }
};

}  // namespace

QString SettingsUnreadableText(const SettingsFileProblem& problem) {
  return SettingsProblemWords::Unreadable(problem.path, SettingsProblemWords::Reason(problem));
}

QString NotRememberedText(const SettingsWriteFailure& failure) {
  return SettingsProblemWords::NotRemembered(SettingsProblemWords::Why(failure));
}

}  // namespace corvane
