/*
 * Turns attempt reports from the exchange's worker thread into banner text on the window's thread.
 * ObserverFor hands out a callable that holds only a guarded pointer and posts a queued call. Show
 * then builds the text with Text, passes it to the banner callback and emits AttemptShown.
 */
#include "exchangeprogress.h"

#include <QMetaObject>
#include <QPointer>

namespace corvane {

ExchangeProgress::ExchangeProgress(BannerShow show, QObject* parent)
    : QObject(parent), m_show(std::move(show)) {
  setObjectName(QStringLiteral("exchangeProgress"));
}

ConfigProtocol::AttemptObserver ExchangeProgress::ObserverFor(const QString& comName) {
  // The QPointer becomes null once this object is destroyed, so an observer that outlives it posts
  // nothing.
  QPointer<ExchangeProgress> self(this);
  return [self, comName](ExchangeKind kind, int attempt) {
    // Queued: the worker never touches a widget, and the window shows the
    // attempt as soon as its event loop (which waits for the worker) runs.
    if (!self) return;
    QMetaObject::invokeMethod(
        self.data(),
        [self, kind, comName, attempt] {
          // Checked again because the object may be destroyed after the call is posted but before
          // it runs.
          if (self) self->Show(kind, comName, attempt);
        },
        Qt::QueuedConnection);
  };
}

QString ExchangeProgress::Text(ExchangeKind kind, const QString& comName, int attempt) {
  // The total is the same kExchangeAttempts for every kind.
  const QString of = QString::number(kExchangeAttempts);
  switch (kind) {
    case ExchangeKind::Read:
      return tr("Reading from %1, attempt %2 of %3…").arg(comName).arg(attempt).arg(of);
    case ExchangeKind::Write:
      return tr("Writing to %1, attempt %2 of %3…").arg(comName).arg(attempt).arg(of);
    case ExchangeKind::Probe:
      return tr("Looking for the converter on %1, attempt %2 of %3…")
          .arg(comName)
          .arg(attempt)
          .arg(of);
  }
  // Reached only for a kind outside the three cases above.
  return {};
}

void ExchangeProgress::Show(ExchangeKind kind, const QString& comName, int attempt) {
  const QString text = Text(kind, comName, attempt);
  m_show(text);
  emit AttemptShown(text);
}

}  // namespace corvane
