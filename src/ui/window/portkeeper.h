// The keeping of the window's open port, and what differs about ports from
// one platform to the other: the lock kept fresh while the window idles,
// the COM list's tooltips, why a port could not be opened, and on Linux the
// port map behind COM names and the stop signals' descriptor. The port
// itself is the window's. portkeeper_linux.cpp and portkeeper_win32.cpp
// hold the two platforms' sides.
#pragma once

#include <QObject>
#include <QString>
#include <cstdint>
#include <functional>
#include <string>

#include "converterconfig.h"
#include "deviceroots.h"
#include "portmaplookup.h"
#include "serialerror.h"
#include "serialcomm.h"

namespace corvane {

class CCORVANEDlg;
class MessageBoxes;
class PortDeviceMenu;
class PortMapStore;
class PortMapWatcher;

class PortKeeper final : public QObject {
  Q_OBJECT

 public:
  // Keeps `port`, the window's channel, over the window's `record`; `bar`
  // shows the tooltips. `idle` says that no exchange uses the port now,
  // `commandUnderWay` that a command has not ended yet (it refreshes the
  // tooltips at its end). `portMap` translates COM names (Linux; on Windows
  // COMn is the system's own port). Boxes go through `messages`, captioned
  // `caption`. Every reference outlives this object.
  PortKeeper(CSerialComm& port, const ConverterConfig& record, CCORVANEDlg& bar,
             MessageBoxes& messages, QString caption, PortMapLookup portMap,
             std::function<bool()> idle, std::function<bool()> commandUnderWay);
  ~PortKeeper() override;

  // The lines below "Invalid serial port!" when the port of `portIndex`
  // (0: COM1), named `name`, could not be opened with `error`: why, and
  // what to do about it.
  QString WhyNotOpened(std::int32_t portIndex, const std::string& name,
                       const SerialError& error) const;
  // The line below it for a device model the list does not have, which
  // has no link speed.
  QString WhyNoModel() const;

  // Asks for every COM item's tooltip again (an adapter may have gone).
  void RefreshToolTips();

#ifndef _WIN32
  // Lets the COM list's context menu point COM names at the serial devices
  // present (found under `roots`) by writing `map`, which outlives the
  // window; the box for a missing device then names the devices and the
  // menu. The COM list's tooltips and an open menu follow changes that
  // other programs make to the map's file.
  void SetPortMapStore(const PortMapStore& map, DeviceRoots roots = {});
  // The COM list's menu once SetPortMapStore has made it, else null.
  PortDeviceMenu* DeviceMenu() const { return m_deviceMenu; }
  // A descriptor that becomes readable when the program is asked to stop
  // (a StopSignals' Fd(), which outlives the window): from then on the
  // exchange under way sends no further request and ends as failed, and
  // none sends anything any more.
  void SetStopFd(int fd) { m_port.SetStopFd(fd); }
#endif

 private:
  // The tooltip of COM item n (1 for COM1).
  QString ToolTipFor(int comNumber) const;

  CSerialComm& m_port;
  const ConverterConfig& m_record;
  CCORVANEDlg& m_bar;
  MessageBoxes& m_messages;
  QString m_caption;
  PortMapLookup m_portMap;
  std::function<bool()> m_idle;
  std::function<bool()> m_commandUnderWay;
  PortDeviceMenu* m_deviceMenu = nullptr;  // owned by the COM list
  PortMapWatcher* m_portMapWatcher = nullptr;
  DeviceRoots m_deviceRoots;
};

}  // namespace corvane
