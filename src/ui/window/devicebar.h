// The device bar across the top of the main window: banner, device model,
// COM port and the Connect button. It holds the record's device group and
// asks the window to open or close the link.
#pragma once

#include <QWidget>
#include <functional>

#include "converterconfig.h"
#include "dialogunits.h"

class QAction;
class QComboBox;
class QLabel;
class QPushButton;

namespace corvane {

class MessageBoxes;

class CCORVANEDlg : public QWidget {
  Q_OBJECT

 public:
  // Opens or closes the link for (model index, port index) and answers
  // whether a port is open afterwards. The window's OnConnectDevice.
  using ConnectHandler = std::function<bool(std::int32_t deviceType, std::int32_t configPort)>;

  CCORVANEDlg(ConverterConfig& config, Build build, MessageBoxes& messages,
              QWidget* parent = nullptr);

  void SetConnectHandler(ConnectHandler handler) { m_connect = std::move(handler); }
  // Makes the pages follow the connection once the bar has followed it
  // (the window's rule: each page's enable handler, in page order).
  using PagesFollower = std::function<void(bool connected)>;
  void SetPagesFollower(PagesFollower follower) { m_pagesFollow = std::move(follower); }

  // DeviceType and ConfigPort with the two lists, as list positions.
  bool UpdateData(bool saveAndValidate);

  // The Connect button: lists to values, connect or disconnect through the
  // window, then button text, list locking, values back to the lists and
  // the pages' follower, whether or not their state changed.
  void OnConnect();

  // Gives the tooltip of COM item n (1 for COM1): the device it stands
  // for. Asked again each time the list opens, since adapters come and go.
  using PortToolTipSource = std::function<QString(int comNumber)>;
  void SetPortToolTipSource(PortToolTipSource source);
  // Asks the source again for every item, as when the list opens.
  void RefreshPortToolTips();

  // The banner's context menu offers `actions`, and its tooltip says so.
  void SetBannerActions(const QList<QAction*>& actions, const QString& toolTip);

  // A line on the banner in place of its subtitle: which file the pages
  // hold, that no converter is connected, that changes are unwritten. An
  // empty text shows the subtitle again.
  void SetBannerStatus(const QString& status);

  QLabel& Banner() const { return *m_banner; }
  QLabel& BannerStatus() const { return *m_bannerStatus; }
  QComboBox& ModelList() const { return *m_modelList; }
  QComboBox& PortList() const { return *m_portList; }
  QPushButton& ConnectButton() const { return *m_connectButton; }

  QSize sizeHint() const override;

 protected:
  // Enter and Esc do nothing on the bar: it is never ended or hidden.
  void keyPressEvent(QKeyEvent* event) override;
  // The banner spans the bar, which spans the window.
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void BuildLayout();
  // The controls where the template puts them, in dialog units of the font
  // (widened where a label or the button would clip its text).
  void PlaceControls();
  DialogUnits Units() const;
  void ShowCurrentPortToolTip();
  // The banner and its status line drawn again for the bar's width and font.
  void LayOutBanner();

  ConverterConfig& m_config;
  Build m_build;
  MessageBoxes& m_messages;
  ConnectHandler m_connect;
  PortToolTipSource m_portToolTip;
  PagesFollower m_pagesFollow;
  QLabel* m_banner = nullptr;
  QLabel* m_bannerStatus = nullptr;
  QComboBox* m_modelList = nullptr;
  QComboBox* m_portList = nullptr;
  QLabel* m_modelLabel = nullptr;
  QLabel* m_portLabel = nullptr;
  QPushButton* m_connectButton = nullptr;
};

// The second line of "Invalid serial port!" for a device model the list
// does not have, which has no link speed.
QString UnknownModelText();

}  // namespace corvane
