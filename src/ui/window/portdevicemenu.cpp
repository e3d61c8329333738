/*
 * Offers, from the COM list's context menu, the serial devices present and writes the chosen one
 * to the port map for the list's current COM entry. ShowAt builds a fresh menu with Make each time
 * and runs it modally, keeping it in m_shown so that FollowMapChange can update its checks while
 * it is up. Use and UseDefault write the map and hand the outcome to AfterChange, which shows a
 * box or emits PortMapChanged.
 */
#include "portdevicemenu.h"

#include <QActionGroup>
#include <QComboBox>
#include <QCoreApplication>
#include <QMenu>
#include <QStringList>

#include "messageboxes.h"
#include "portmapstore.h"
#include "portname.h"

namespace corvane {
namespace {

QString FromStd(const std::string& text) {
  return QString::fromStdString(text);
}

// The names of the menu's parts that follow the map while it is open.
constexpr char kUseMenuName[] = "useDeviceMenu";
constexpr char kDefaultActionName[] = "useDefaultDevice";

}  // namespace

PortDeviceMenu::PortDeviceMenu(QComboBox& list, const PortMapStore& map, MessageBoxes& messages,
                               QString caption, DeviceRoots roots)
    : QObject(&list),
      m_list(list),
      m_map(map),
      m_messages(messages),
      m_caption(std::move(caption)),
      m_roots(std::move(roots)) {
  m_list.setContextMenuPolicy(Qt::CustomContextMenu);
  connect(&m_list, &QWidget::customContextMenuRequested, this, &PortDeviceMenu::ShowAt);
}

void PortDeviceMenu::ShowAt(const QPoint& position) {
  // The list holds COM1 first, so index 0 is COM1; entries outside the store's COM range get no
  // menu.
  const int comNumber = m_list.currentIndex() + 1;
  if (comNumber < PortMapStore::kFirstCom || comNumber > PortMapStore::kLastCom) return;
  const std::unique_ptr<QMenu> menu = Make(comNumber);
  // exec runs a nested event loop in which a map change may call FollowMapChange, so the menu is
  // remembered until exec returns; the unique_ptr then deletes it.
  m_shown = menu.get();
  m_shownCom = comNumber;
  menu->exec(m_list.mapToGlobal(position));
  m_shown = nullptr;
}

std::unique_ptr<QMenu> PortDeviceMenu::Make(int comNumber) {
  auto menu = std::make_unique<QMenu>(&m_list);
  QMenu* use = menu->addMenu(tr("Use device"));
  use->setObjectName(QLatin1String(kUseMenuName));
  // The group keeps at most one device checked at a time.
  auto* choices = new QActionGroup(use);
  const std::vector<SerialDevice> devices = FindSerialDevices(m_roots);
  for (const SerialDevice& device : devices) {
    QAction* action = use->addAction(DeviceChoiceName(device));
    action->setCheckable(true);
    // The path is kept in the action so FollowMap can compare it with the device COMn resolves to.
    action->setData(FromStd(device.path));
    action->setToolTip(FromStd(device.path));
    choices->addAction(action);
    // The device is captured by value, so the slot still has it after the list of devices is gone.
    connect(action, &QAction::triggered, this,
            [this, comNumber, device] { Use(comNumber, device); });
  }
  if (devices.empty()) use->addAction(tr("No serial device is present"))->setEnabled(false);

  // Left without text here; FollowMap names the default device.
  QAction* byDefault = menu->addAction(QString());
  byDefault->setObjectName(QLatin1String(kDefaultActionName));
  connect(byDefault, &QAction::triggered, this, [this, comNumber] { UseDefault(comNumber); });
  // Sets the checks and the default entry from the map before the menu is first shown.
  FollowMap(*menu, comNumber);
  return menu;
}

void PortDeviceMenu::FollowMapChange() {
  if (m_shown) FollowMap(*m_shown, m_shownCom);
}

void PortDeviceMenu::FollowMap(QMenu& menu, int comNumber) const {
  // Resolves COMn through the map lookup, as a connect would, giving the device it stands for now.
  const std::string current = ResolvePortName(ComDeviceName(comNumber - 1), [this](int n) {
                                return m_map.Lookup(n);
                              }).device;
  if (auto* use = menu.findChild<QMenu*>(QLatin1String(kUseMenuName))) {
    for (QAction* action : use->actions())
      if (action->isCheckable())
        action->setChecked(SameDevice(current, action->data().toString().toStdString()));
  }
  if (auto* byDefault = menu.findChild<QAction*>(QLatin1String(kDefaultActionName))) {
    byDefault->setText(DefaultDeviceChoiceText(comNumber));
    // Greyed when the map has no entry for COMn, as there is nothing to remove.
    byDefault->setEnabled(m_map.Lookup(comNumber).has_value());
  }
}

void PortDeviceMenu::Use(int comNumber, const SerialDevice& device) {
  // ttyUSB numbers follow the order of plugging in; the by-id name follows
  // the adapter.
  const std::string stored = device.byIdLinks.empty() ? device.path : device.byIdLinks.front();
  AfterChange(comNumber, m_map.Set(comNumber, stored));
}

void PortDeviceMenu::UseDefault(int comNumber) {
  AfterChange(comNumber, m_map.Clear(comNumber));
}

void PortDeviceMenu::AfterChange(int comNumber, bool written) {
  // A failed write emits no PortMapChanged, since the map is unchanged.
  if (!written) {
    m_messages.Show(m_caption, tr("Cannot update %1.").arg(FromStd(m_map.Location())),
                    MessageIcon::None, m_list.window());
    return;
  }
  emit PortMapChanged();
  // The map was written, but the environment variable still decides the device, so the user is
  // told.
  if (ComFromEnvironment(comNumber)) {
    m_messages.Show(m_caption,
                    tr("COM%1 is set by the environment variable CORVANE_COM%1, which takes "
                       "precedence over the port map.")
                        .arg(comNumber),
                    MessageIcon::None, m_list.window());
  }
}

QString DefaultDeviceChoiceText(int comNumber) {
  const QString device = FromStd(DefaultComDevice(comNumber));
  if (const std::optional<std::string> set = ComFromEnvironment(comNumber)) {
    return QCoreApplication::translate("corvane::PortDeviceMenu",
                                       "Use the default device, %1 (%2 overrides it with %3)")
        .arg(device, FromStd(ComEnvironmentVariable(comNumber)), FromStd(*set));
  }
  return QCoreApplication::translate("corvane::PortDeviceMenu", "Use the default device, %1")
      .arg(device);
}

QString DeviceChoiceName(const SerialDevice& device) {
  // The same name Use stores in the map, so the menu shows what the map will hold.
  return FromStd(device.byIdLinks.empty() ? device.path : device.byIdLinks.front());
}

QString MissingDeviceAdvice(const std::vector<SerialDevice>& present, int comNumber,
                            bool setByEnvironment) {
  if (present.empty())
    return QCoreApplication::translate("corvane::PortDeviceMenu", "No serial device is present.");
  QStringList names;
  for (const SerialDevice& device : present) names << DeviceChoiceName(device);
  // The menu cannot change a COM name set by the environment, so the advice names the variable
  // instead of the menu.
  if (setByEnvironment) {
    return QCoreApplication::translate("corvane::PortDeviceMenu",
                                       "Serial devices present: %1. COM%2 is set by the "
                                       "environment variable CORVANE_COM%2.")
        .arg(names.join(QCoreApplication::translate("corvane::PortDeviceMenu", ", ")),
             QString::number(comNumber));
  }
  return QCoreApplication::translate(
             "corvane::PortDeviceMenu",
             "Serial devices present: %1. To point COM%2 at one, right-click the COM Port list "
             "and choose Use device.")
      .arg(names.join(QCoreApplication::translate("corvane::PortDeviceMenu", ", ")),
           QString::number(comNumber));
}

}  // namespace corvane
