#include "openfailuretext.h"

#include <QCoreApplication>
#include <QStringList>
#include <system_error>

namespace corvane {
namespace {

QString FromStd(const std::string& text) {
  return QString::fromStdString(text);
}

// A device path as the box shows it: one that would fill the screen (a
// hand-edited port map can hold anything) keeps its two ends.
QString PathText(const std::string& path) {
  constexpr qsizetype kLongest = 120;
  const QString text = FromStd(path);
  if (text.size() <= kLongest) return text;
  return text.left(kLongest / 2) + QChar(0x2026) + text.right(kLongest / 2 - 1);
}

// The texts; tr() gives them the translation context
// corvane::OpenFailureText.
class OpenFailureWords {
  Q_DECLARE_TR_FUNCTIONS(corvane::OpenFailureText)

 public:
  static QString Text(const OpenFailure& f) {
    const QString device = PathText(f.device);
    switch (f.cause) {
      case OpenFailureCause::Busy:
        return BusyText(f);
      case OpenFailureCause::Permission:
        return PermissionText(f);
      case OpenFailureCause::NoPort:
        return tr("No port is selected: the ports are COM1 to COM8.");
      case OpenFailureCause::Missing:
        return tr("%1: no such device. Is the adapter plugged in?").arg(device);
      case OpenFailureCause::NoUart:
        return tr("%1: there is no serial port hardware behind this name. Choose another COM port, "
                  "or map it to your adapter with corvane-cli map.")
            .arg(device);
      case OpenFailureCause::NotAnswering:
        return tr("%1 does not answer. Is the adapter plugged in?").arg(device);
      case OpenFailureCause::NotADevice:
        return tr("%1 is not a serial device but a file. Remove it and plug the adapter in again.")
            .arg(device);
      case OpenFailureCause::NotSerial:
        return tr("%1 is not a serial device.").arg(device);
      case OpenFailureCause::CurrentTerminal:
        return tr("%1 is not a serial port but the terminal of whichever program opens it. Map "
                  "the COM port to the converter's serial device.")
            .arg(device);
      case OpenFailureCause::OwnTerminal:
        return tr("%1 is the terminal this program runs in, not the converter's serial port. Map "
                  "the COM port to the converter's serial device.")
            .arg(device);
      case OpenFailureCause::PtyMultiplexer:
        return tr("%1 is not a serial port: it makes a new pseudo-terminal on every open. A "
                  "simulator's port is the /dev/pts/N it prints.")
            .arg(device);
      case OpenFailureCause::Other:
        break;
    }
    return tr("%1: %2").arg(device, FromStd(std::generic_category().message(f.osError)));
  }

  static QString UnknownModel() {
    return tr("The device model is not one of the list: choose TORVIK-A or TORVIK-B.");
  }

 private:
  // "minicom (PID 4242), picocom (PID 4250)".
  static QString Holders(const std::vector<DeviceHolder>& holders) {
    QStringList named;
    for (const DeviceHolder& h : holders)
      named << tr("%1 (PID %2)").arg(FromStd(h.command)).arg(h.pid);
    return named.join(tr(", "));
  }

  static QString BusyText(const OpenFailure& f) {
    const QString device = PathText(f.device);
    const QString lockFile = FromStd(f.busy.lockFile);
    QString text;
    if (f.busy.staleLock) {
      text = tr("%1 is busy: its lock file %2 is left over (it names no running program), but "
                "only its owner %3 may remove it. Remove it (sudo rm %2), then connect again.")
                 .arg(device, lockFile, FromStd(f.busy.lockOwner));
    } else if (f.busy.lockReadError != 0) {
      text = tr("%1 is busy: its lock file %2 (owner %3) cannot be read. If no program uses the "
                "port, remove it (sudo rm %2).")
                 .arg(device, lockFile, FromStd(f.busy.lockOwner));
    } else if (f.busy.lockNamesNobodyYet) {
      text = tr("%1 is busy: its lock file %2 names no program yet: another program may be "
                "taking the port this moment. Try again in a few seconds.")
                 .arg(device, lockFile);
    } else if (f.busy.exclusiveMark && f.busy.holders.empty()) {
      text = tr("%1 is busy: it is marked for exclusive use, and no program you can see has it "
                "open. Another user's program may hold it, or a program killed while it held the "
                "port left the mark behind (a pseudo-terminal keeps it until the program that "
                "made the terminal ends: restart that program). sudo corvane-cli read --port %1 "
                "names the holder, or takes a left-over mark back.")
                 .arg(device);
    } else if (!f.busy.holders.empty() && !f.busy.lockFile.empty()) {
      text =
          tr("%1 is busy: %2 has it open (lock file %3). Close that program, then connect again.")
              .arg(device, Holders(f.busy.holders), FromStd(f.busy.lockFile));
    } else if (!f.busy.holders.empty()) {
      text = tr("%1 is busy: %2 has it open. Close that program, then connect again.")
                 .arg(device, Holders(f.busy.holders));
    } else {
      text = tr("%1 is busy: another program has it open. Close that program, then connect again.")
                 .arg(device);
    }
    if (f.modemManager) {
      text += QLatin1Char(' ') +
              tr("ModemManager runs and may be probing this adapter: a udev rule with "
                 "ENV{ID_MM_DEVICE_IGNORE}=\"1\" makes it leave the adapter alone (corvane-cli "
                 "ports shows the rule).");
    }
    return text;
  }

  static QString PermissionText(const OpenFailure& f) {
    const QString device = PathText(f.device);
    const QString group = FromStd(f.facts.status.groupName);
    switch (f.permission) {
      case PermissionCase::JoinGroup:
        return tr("%1: permission denied. Add your user to the group '%2' (sudo usermod -aG %2 "
                  "$USER) and log in again.")
            .arg(device, group);
      case PermissionCase::LogInAgain:
        return tr("%1: permission denied. Your account joined the group '%2' after this session "
                  "began: log in again.")
            .arg(device, group);
      case PermissionCase::RefusedInGroup:
        return tr("%1: permission denied although you are in its group '%2'.").arg(device, group);
      case PermissionCase::OwnerOnly:
        return tr("%1: permission denied: only %2 may open it. A udev rule can give a group such "
                  "as 'dialout' access.")
            .arg(device, FromStd(f.facts.status.ownerName));
      case PermissionCase::PathRefused:
        break;
    }
    return tr("%1: permission denied.").arg(device);
  }
};

}  // namespace

QString OpenFailureText(const OpenFailure& failure) {
  return OpenFailureWords::Text(failure);
}

QString UnknownModelText() {
  return OpenFailureWords::UnknownModel();
}

}  // namespace corvane
