// What the banner says while an exchange runs: "Reading from COM1, attempt
// 2 of 4…", from the first attempt to the end. The exchange runs on a
// worker thread; each attempt reaches the window's thread as a queued call,
// so the banner changes between the window's own events and nothing on
// the line changes.
#pragma once

#include <QObject>
#include <QString>
#include <functional>

#include "configprotocol.h"

namespace corvane {

class ExchangeProgress : public QObject {
  Q_OBJECT

 public:
  // `show` puts a text on the banner (the device bar's status line).
  using BannerShow = std::function<void(const QString& text)>;
  ExchangeProgress(BannerShow show, QObject* parent);

  // The observer to give the exchange's ConfigProtocol for `comName`
  // ("COM1"): callable from any thread.
  ConfigProtocol::AttemptObserver ObserverFor(const QString& comName);

  // The banner's text for an attempt, in the build's language.
  static QString Text(ExchangeKind kind, const QString& comName, int attempt);

 signals:
  // The text put on the banner for an attempt, on the window's thread.
  void AttemptShown(const QString& text);

 private:
  void Show(ExchangeKind kind, const QString& comName, int attempt);

  BannerShow m_show;
};

}  // namespace corvane
