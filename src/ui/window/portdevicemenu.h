// Choosing the device behind a COM name from the window: the COM list's
// context menu offers the serial devices present and writes the per-user
// port map, the same one `corvane-cli map` writes.
#pragma once

#include <QMenu>
#include <QObject>
#include <QPointer>
#include <QString>
#include <memory>
#include <vector>

#include "deviceroots.h"
#include "portdiscovery.h"

class QComboBox;

namespace corvane {

class MessageBoxes;
class PortMapStore;

class PortDeviceMenu final : public QObject {
  Q_OBJECT

 public:
  // `list` holds COM1 to COM8 in order; a right click on it offers the
  // menu for its current entry. `caption` titles the boxes. The list owns
  // this object; `map` and `messages` outlive it.
  PortDeviceMenu(QComboBox& list, const PortMapStore& map, MessageBoxes& messages, QString caption,
                 DeviceRoots roots = {});

  // The menu for COMn, built afresh since adapters come and go: "Use
  // device" with one entry per serial device present (the one COMn stands
  // for now checked), and the way back to the default device.
  std::unique_ptr<QMenu> Make(int comNumber);

  // Maps COMn to `device` by its stable name where it has one, as
  // `corvane-cli map` stores it. Tells in a box when the map cannot be
  // written, or when an environment variable overrides the map.
  void Use(int comNumber, const SerialDevice& device);
  // Removes COMn from the map: it stands for its default device again.
  void UseDefault(int comNumber);

  // The map has been changed from outside (corvane-cli map): the menu on
  // show, if any, checks the device COMn stands for now.
  void FollowMapChange();

 signals:
  // The map has changed: tooltips and the like are out of date.
  void PortMapChanged();

 private:
  void ShowAt(const QPoint& position);
  void AfterChange(int comNumber, bool written);
  // Checks the entry COMn stands for in `menu`, one Make built, and names
  // the default device and whether the map has an entry to remove.
  void FollowMap(QMenu& menu, int comNumber) const;

  QComboBox& m_list;
  const PortMapStore& m_map;
  MessageBoxes& m_messages;
  QString m_caption;
  DeviceRoots m_roots;
  // The menu on show and its COM number, while it is up.
  QPointer<QMenu> m_shown;
  int m_shownCom = 0;
};

// The menu's way back to the default device of COMn: "/dev/ttyS0" for COM1,
// and, when CORVANE_COMn is set, that it overrides the default and the map.
QString DefaultDeviceChoiceText(int comNumber);

// The name a device goes by in the menu and the boxes: its first stable
// by-id name, else its path.
QString DeviceChoiceName(const SerialDevice& device);

// The advice of the box for a COM name whose device is missing: which
// serial devices are present, and the menu that points COMn at one (or the
// environment variable that sets COMn, which the menu cannot change).
QString MissingDeviceAdvice(const std::vector<SerialDevice>& present, int comNumber,
                            bool setByEnvironment);

}  // namespace corvane
