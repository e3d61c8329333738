// What screen readers and other assistive tools see of the window's
// controls: names taken from the labels beside them, number fields as spin
// buttons with a value, and the main window as a frame.
#pragma once

#include <QString>

class QWidget;

namespace corvane {

// A label's text as the name of the control it labels: without accelerator
// marks ("&Parity:" gives "Parity"; "&&" stays one "&"), without a Chinese
// accelerator suffix ("波特率(&U):" gives "波特率", "(U)" as well) and
// without a trailing colon or blanks.
QString AccessibleNameFromLabel(const QString& labelText);

// Names `control` after `labelText` (AccessibleNameFromLabel).
void NameAfterLabel(QWidget& control, const QString& labelText);

// Makes `window` show as a frame (an application's top-level window) to
// assistive tools, whatever widget class it is.
void MarkAsApplicationWindow(QWidget& window);

// Registers, once per process, what assistive tools see of number fields
// (spin buttons whose value is the field's number and whose range is that
// of their arrows, still editable as text) and of marked windows. Safe to
// call more than once.
void InstallAccessibility();

}  // namespace corvane
