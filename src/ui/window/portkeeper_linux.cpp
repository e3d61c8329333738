// The Linux side of PortKeeper: lock files, the port map, devices that come
// and go.
#include "portkeeper.h"

#include <QTimer>
#include <chrono>

#include "devicebar.h"
#include "openfailuretext.h"
#include "portdevicemenu.h"
#include "portmapstore.h"
#include "portmapwatcher.h"
#include "portname.h"
#include "porttooltip.h"

namespace corvane {
namespace {

// How often the held port's lock file is looked at while the window is
// connected; the channel renews its time stamp when it is due.
constexpr std::chrono::seconds kLockCheckInterval{5};

}  // namespace

PortKeeper::PortKeeper(CSerialComm& port, const ConverterConfig& record, CCORVANEDlg& bar,
                       MessageBoxes& messages, QString caption, PortMapLookup portMap,
                       std::function<bool()> idle, std::function<bool()> commandUnderWay)
    : m_port(port),
      m_record(record),
      m_bar(bar),
      m_messages(messages),
      m_caption(std::move(caption)),
      m_portMap(std::move(portMap)),
      m_idle(std::move(idle)),
      m_commandUnderWay(std::move(commandUnderWay)) {
  m_port.SetPortMap(m_portMap);
  m_bar.SetPortToolTipSource([this](int comNumber) { return ToolTipFor(comNumber); });
  // The window stays connected for hours without an exchange; other
  // programs take a lock file that has not been touched for a while as
  // left over, so the channel's lock is kept fresh from the event loop.
  // During an exchange the worker's reads and writes do it.
  auto* lockRefresh = new QTimer(this);
  connect(lockRefresh, &QTimer::timeout, this, [this] {
    if (m_idle()) m_port.KeepLockFresh();
  });
  lockRefresh->start(kLockCheckInterval);
}

PortKeeper::~PortKeeper() = default;

QString PortKeeper::WhyNotOpened(std::int32_t, const std::string& name,
                                 const SerialError& error) const {
  const OpenFailure failure = DiagnoseOpenFailure(error, ResolvePortName(name, m_portMap));
  QString text = OpenFailureText(failure);
  // Where the device is not there, the devices that are, and how to point
  // the COM name at one.
  const ResolvedPort& port = failure.resolved;
  if (m_deviceMenu && port.comNumber > 0 &&
      (failure.cause == OpenFailureCause::Missing || failure.cause == OpenFailureCause::NoUart))
    text +=
        QLatin1Char('\n') + MissingDeviceAdvice(FindSerialDevices(m_deviceRoots), port.comNumber,
                                                port.source == PortSource::Environment);
  return text;
}

QString PortKeeper::WhyNoModel() const {
  return UnknownModelText();
}

void PortKeeper::RefreshToolTips() {
  m_bar.RefreshPortToolTips();
}

void PortKeeper::SetPortMapStore(const PortMapStore& map, DeviceRoots roots) {
  delete m_deviceMenu;
  m_deviceRoots = std::move(roots);
  m_deviceMenu = new PortDeviceMenu(m_bar.PortList(), map, m_messages, m_caption, m_deviceRoots);
  connect(m_deviceMenu, &PortDeviceMenu::PortMapChanged, &m_bar, &CCORVANEDlg::RefreshPortToolTips);
  delete m_portMapWatcher;
  m_portMapWatcher = nullptr;
  if (map.Location().empty()) return;
  // Another program (corvane-cli map) may change the map while the window
  // is open. A command under way refreshes the tooltips at its end.
  m_portMapWatcher = new PortMapWatcher(QString::fromStdString(map.Location()), this);
  connect(m_portMapWatcher, &PortMapWatcher::Changed, this, [this] {
    m_deviceMenu->FollowMapChange();
    if (!m_commandUnderWay()) m_bar.RefreshPortToolTips();
  });
}

QString PortKeeper::ToolTipFor(int comNumber) const {
  const bool connectedHere = m_port.IsOpen() && m_record.ConfigPort + 1 == comNumber;
  return PortToolTip(comNumber, m_portMap, connectedHere && m_port.DeviceGone());
}

}  // namespace corvane
