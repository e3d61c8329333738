// Dropping a configuration file on the window opens it, wherever on the
// window it lands: a text field would otherwise take the file's name as
// text.
#pragma once

#include <QObject>
#include <functional>

class QWidget;

namespace corvane {

class ConfigFileDrops final : public QObject {
  Q_OBJECT

 public:
  // Watches `window` and every control it holds now; `window` owns the
  // object. A drag that carries one .ini file (DroppedConfigFile) is taken
  // only while `canOpen` says so, and a drop hands the file to `open`
  // once the drop has ended, so that a box `open` shows never keeps the
  // dragging program waiting. Other drags go on as before.
  ConfigFileDrops(QWidget& window, std::function<bool()> canOpen,
                  std::function<void(const QString& path)> open);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QWidget& m_window;
  std::function<bool()> m_canOpen;
  std::function<void(const QString&)> m_open;
};

}  // namespace corvane
