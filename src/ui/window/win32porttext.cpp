/*
 * Builds the Windows COM texts. The tooltip says whether a port number is in the system's set of
 * present ports. The text for a failed open is the system's own message for the error code, plus
 * advice when the port is missing or busy.
 */
#include "win32porttext.h"

#include <windows.h>

#include <QCoreApplication>

namespace corvane {
namespace {

// The system's message for `code`, in the user's language, on one line.
QString SystemMessage(DWORD code) {
  wchar_t* buffer = nullptr;
  // FORMAT_MESSAGE_ALLOCATE_BUFFER makes the function allocate the text itself and store its
  // pointer through the address passed, hence the cast. Language 0 lets the system choose the
  // user's language.
  const DWORD length = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, code, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
  // simplified() folds the message's line breaks and trailing newline into single spaces. When the
  // system has no message, the bare code is shown as "error N".
  QString text = length > 0 ? QString::fromWCharArray(buffer, length).simplified()
                            : QStringLiteral("error %1").arg(code);
  // The buffer allocated by FormatMessageW belongs to the caller and is released with LocalFree.
  if (buffer) LocalFree(buffer);
  return text;
}

}  // namespace

QString Win32PortToolTip(int comNumber, const std::set<int>& present) {
  // count on a std::set is 0 or 1, so it works as a membership test.
  return (present.count(comNumber)
              ? QCoreApplication::translate("corvane::CCORVANEDlg",
                                            "COM%1: present on this computer")
              : QCoreApplication::translate("corvane::CCORVANEDlg",
                                            "COM%1: not present on this computer"))
      .arg(comNumber);
}

QString Win32OpenFailureText(int comNumber, const SerialError& error) {
  // The serial error's OS code is taken as a Windows error code for both the message and the
  // advice choice.
  const DWORD code = static_cast<DWORD>(error.OsError());
  QString text = QStringLiteral("COM%1: ").arg(comNumber) + SystemMessage(code);
  switch (code) {
    // A missing device and a missing path both mean the system does not know this COM name.
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
      text += QLatin1Char('\n') +
              QCoreApplication::translate("corvane::CCORVANEDlg",
                                          "Windows lists no COM%1 on this computer: is the "
                                          "adapter plugged in? Device Manager shows the ports "
                                          "under Ports (COM & LPT).")
                  .arg(comNumber);
      break;
    // A port denied or shared both get the advice that another program holds it.
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
      text += QLatin1Char('\n') +
              QCoreApplication::translate(
                  "corvane::CCORVANEDlg",
                  "Another program has COM%1 open: close it there and connect again.")
                  .arg(comNumber);
      break;
    default:
      break;
  }
  return text;
}

}  // namespace corvane
