#include "openfailuretext.h"

#include <QCoreApplication>

#include "applicationname.h"
#include "openfailuretexts.h"
#include "translatedmessage.h"

namespace corvane {
namespace {

// A device path as the box shows it: one that would fill the screen (a
// hand-edited port map can hold anything) keeps its two ends.
std::string PathText(const std::string& path) {
  constexpr qsizetype kLongest = 120;
  const QString text = QString::fromStdString(path);
  if (text.size() <= kLongest) return path;
  return (text.left(kLongest / 2) + QChar(0x2026) + text.right(kLongest / 2 - 1)).toStdString();
}

// The window's own words around the failure's; tr() gives them the
// translation context corvane::OpenFailureText, the failures' own.
class BoxWords {
  Q_DECLARE_TR_FUNCTIONS(corvane::OpenFailureText)

 public:
  // What to do about it in the window, where that is more than the words
  // of the failure say; empty otherwise.
  static QString Advice(const OpenFailure& f) {
    switch (f.cause) {
      case OpenFailureCause::Busy:
        return HeldByAProgram(f.busy) ? tr("Close that program, then connect again.") : QString();
      case OpenFailureCause::NoUart:
        return tr("Choose another COM port, or map it to your adapter with corvane-cli map.");
      case OpenFailureCause::CurrentTerminal:
      case OpenFailureCause::OwnTerminal:
        return tr("Map the COM port to the converter's serial device.");
      default:
        return {};
    }
  }
  // The failure's words as a sentence of the box, with the advice after.
  static QString Sentence(const QString& words, const QString& advice) {
    return advice.isEmpty() ? tr("%1.").arg(words) : tr("%1. %2").arg(words, advice);
  }

 private:
  // Busy because a program has it open, not for a lock file or a mark
  // that needs another remedy.
  static bool HeldByAProgram(const BusyDetail& b) {
    return !b.staleLock && b.lockReadError == 0 && !b.lockNamesNobodyYet &&
           !(b.exclusiveMark && b.holders.empty());
  }
};

}  // namespace

QString OpenFailureText(const OpenFailure& failure) {
  // The list offers COM1 to COM8 only: a port that names none is a list
  // with nothing chosen, which has no name to show.
  const std::string device =
      failure.cause == OpenFailureCause::NoPort ? std::string() : PathText(failure.device);
  const OpenFailureWords said = OpenFailureSaid(failure, {device, kApplicationName});
  const QString finding = Translated(said.finding);
  // The system's own words for a cause without words of ours stand as the
  // system gives them, without a full stop added.
  if (failure.cause == OpenFailureCause::Other) return finding;
  QString text = BoxWords::Sentence(finding, BoxWords::Advice(failure));
  if (!said.modemManager.Empty())
    text += QLatin1Char(' ') + BoxWords::Sentence(Translated(said.modemManager), {});
  return text;
}

}  // namespace corvane
