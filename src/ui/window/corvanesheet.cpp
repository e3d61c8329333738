#include "corvanesheet.h"

#include <QAction>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>

#include "busywait.h"
#include "canpage.h"
#include "closerequestwatcher.h"
#include "configfiledrops.h"
#include "configfiles.h"
#include "configprotocol.h"
#include "devicebar.h"
#include "dialogconventions.h"
#include "dialogunits.h"
#include "icons.h"
#include "messageboxes.h"
#include "openfailuretext.h"
#include "portname.h"
#include "porttooltip.h"
#include "profilestore.h"
#include "serialpage.h"
#include "tranpage.h"

namespace corvane {
namespace {

// Gap between the tabs and the button row, and from the tabs to the
// window's lower edge in each build, in pixels.
constexpr int kButtonGap = 6;
constexpr int kBottomEnglish = 48;
constexpr int kBottomChinese = 36;

// How often the held port's lock file is looked at while the window is
// connected; the channel renews its time stamp when it is due.
constexpr std::chrono::seconds kLockCheckInterval{5};

}  // namespace

CCORVANESheet::CCORVANESheet(Build build, MessageBoxes& messages, ProfileStore& profile,
                             PortMapLookup portMap, QWidget* parent)
    : QWidget(parent),
      m_build(build),
      m_messages(messages),
      m_profile(profile),
      m_portMap(portMap),
      m_ownFileDialogs(std::make_unique<QtFileDialogs>()),
      m_fileDialogs(m_ownFileDialogs.get()),
      m_lastFolder(profile.Path()) {
  m_port.SetPortMap(portMap);
  setFont(TemplateFont(font()));

  m_deviceBar = new CCORVANEDlg(m_config, build, messages, this);
  m_deviceBar->SetConnectHandler(
      [this](std::int32_t device, std::int32_t port) { return OnConnectDevice(device, port); });
  m_deviceBar->SetPortToolTipSource([this](int comNumber) { return PortToolTipFor(comNumber); });

  m_tabs = new QTabWidget(this);
  m_tabs->setObjectName(QStringLiteral("pageTabs"));
  m_tranPage = new CTranPage(m_config, build, messages);
  m_serialPage = new CSerialPage(m_config, build, messages);
  m_canPage = new CCanPage(m_config, build, messages);
  for (ParameterPage* page :
       std::initializer_list<ParameterPage*>{m_tranPage, m_serialPage, m_canPage})
    m_tabs->addTab(page, page->Caption());
  m_deviceBar->SetPages({m_tranPage, m_serialPage, m_canPage});

  const std::array<QString, 3> texts{tr("&Default"), tr("&Read"), tr("&Write")};
  const std::array<const char*, 3> names{"defaultButton", "readButton", "writeButton"};
  for (std::size_t i = 0; i < m_buttons.size(); ++i) {
    m_buttons[i] = new QPushButton(texts[i], this);
    m_buttons[i]->setObjectName(QLatin1String(names[i]));
  }
  connect(m_buttons[0], &QPushButton::clicked, this, &CCORVANESheet::OnDefault);
  connect(m_buttons[1], &QPushButton::clicked, this, &CCORVANESheet::OnRead);
  connect(m_buttons[2], &QPushButton::clicked, this, &CCORVANESheet::OnWrite);

  new DialogConventions(*this, *m_tabs);
  CreateFileCommands();
  m_closeWatcher = std::make_unique<CloseRequestWatcher>(*this, [this] {
    if (m_commandDepth > 0) m_closeWaiting = true;
  });

  // The window stays connected for hours without an exchange; other
  // programs take a lock file that has not been touched for a while as
  // left over, so the channel's lock is kept fresh from the event loop.
  // During an exchange the worker's reads and writes do it.
  auto* lockRefresh = new QTimer(this);
  connect(lockRefresh, &QTimer::timeout, this, [this] {
    if (!m_busy) m_port.KeepLockFresh();
  });
  lockRefresh->start(kLockCheckInterval);

  InitDialog();
}

CCORVANESheet::~CCORVANESheet() = default;

void CCORVANESheet::InitDialog() {
  // A fixed-size dialog frame; only the English build can be minimised.
  Qt::WindowFlags flags = Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
  if (m_build == Build::English) flags |= Qt::WindowMinimizeButtonHint;
  setWindowFlags(flags);
  setWindowTitle(QStringLiteral("Linkwright v2.0"));
  setWindowIcon(ApplicationIcon());

  LayOut();
  SetCommandButtonsEnabled(false);

  // From the last page to the first, so that Conversion is on show.
  for (int i = m_tabs->count() - 1; i >= 0; --i) {
    m_tabs->setCurrentIndex(i);
    static_cast<ParameterPage*>(m_tabs->widget(i))->SetPageEnabled(false);
  }

  m_deviceBar->UpdateData(true);
  TakePageValues();
  m_profile.LoadProfile(m_config);
  m_deviceBar->UpdateData(false);
  ShowPageValues();
}

void CCORVANESheet::LayOut() {
  const DialogUnits du(font());
  const int margin = du.X(4);
  const QSize barSize = m_deviceBar->sizeHint();
  const QSize tabsSize = m_tabs->sizeHint();
  const int width = std::max(barSize.width(), tabsSize.width() + 2 * margin);

  m_deviceBar->setGeometry(0, 0, width, barSize.height());
  const QRect tabs(margin, barSize.height(), tabsSize.width(), tabsSize.height());
  m_tabs->setGeometry(tabs);

  // The buttons in one row, right-aligned with the tabs.
  const QSize buttonSize = du.Size(50, 14);
  int right = tabs.right() + 1;
  for (auto it = m_buttons.rbegin(); it != m_buttons.rend(); ++it) {
    right -= buttonSize.width();
    (*it)->setGeometry(QRect(QPoint(right, tabs.bottom() + 1 + kButtonGap), buttonSize));
    right -= kButtonGap;
  }
  const int bottom = m_build == Build::Chinese ? kBottomChinese : kBottomEnglish;
  setFixedSize(width, tabs.bottom() + 1 + bottom);
}

bool CCORVANESheet::TakePageValues() {
  // Every page, as Write takes them, even after one has failed.
  const bool tran = m_tranPage->UpdateData(true);
  const bool serial = m_serialPage->UpdateData(true);
  const bool can = m_canPage->UpdateData(true);
  return tran && serial && can;
}

void CCORVANESheet::CreateFileCommands() {
  m_openAction = new QAction(tr("&Open configuration…"), this);
  m_openAction->setObjectName(QStringLiteral("openConfigAction"));
  m_openAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
  connect(m_openAction, &QAction::triggered, this, [this] { OnOpenConfig(); });
  m_saveAction = new QAction(tr("Save configuration &as…"), this);
  m_saveAction->setObjectName(QStringLiteral("saveConfigAction"));
  m_saveAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
  connect(m_saveAction, &QAction::triggered, this, &CCORVANESheet::OnSaveConfig);
  for (QAction* action : {m_openAction, m_saveAction}) {
    // The keys work wherever the focus is in the window; the banner's menu
    // shows them beside the commands.
    action->setShortcutContext(Qt::WindowShortcut);
    action->setShortcutVisibleInContextMenu(true);
    addAction(action);
  }
  const auto keys = [](const QAction* action) {
    return action->shortcut().toString(QKeySequence::NativeText);
  };
  m_deviceBar->SetBannerActions(
      {m_openAction, m_saveAction},
      tr("Configuration files: right-click here for Open configuration… (%1) and Save "
         "configuration as… (%2), or drop an .ini file on the window. Both work while a converter "
         "is connected.")
          .arg(keys(m_openAction), keys(m_saveAction)));
  new ConfigFileDrops(
      *this, [this] { return FileCommandsAllowed(); },
      [this](const QString& path) { OnOpenConfig(path); });
}

bool CCORVANESheet::FileCommandsAllowed() const {
  // While disconnected the pages are disabled: the rules that enabling runs
  // would rewrite an opened file's values, and the saved ones are the
  // profile's, without the rules applied. During another command, its
  // exchange, dialog or box, the record is that command's.
  return !m_busy && m_commandDepth == 0 && m_port.IsOpen();
}

void CCORVANESheet::ShowPageValues() {
  m_tranPage->UpdateData(false);
  m_serialPage->UpdateData(false);
  m_canPage->UpdateData(false);
  for (ParameterPage* page :
       std::initializer_list<ParameterPage*>{m_tranPage, m_serialPage, m_canPage})
    page->ApplyControlStates();
}

void CCORVANESheet::SetCommandButtonsEnabled(bool enabled) {
  for (QPushButton* button : m_buttons) button->setEnabled(enabled);
  m_openAction->setEnabled(enabled);
  m_saveAction->setEnabled(enabled);
}

QString CCORVANESheet::Caption() const {
  return tr("Configration");
}

void CCORVANESheet::Message(const QString& text) {
  m_messages.Show(Caption(), text, MessageIcon::None, this);
}

void CCORVANESheet::ClosePort() {
  try {
    m_port.Close();
  } catch (const SerialError& error) {
    Message(QString::fromLocal8Bit(error.what()));
  }
}

bool CCORVANESheet::OnConnectDevice(std::int32_t deviceType, std::int32_t portIndex) {
  // The worker is using the port: closing or reopening it now would pull it
  // from under the exchange. The answer is the state the window shows.
  if (m_busy) return m_buttons[2]->isEnabled();
  const CommandScope command(*this);
  bool connected = false;
  if (m_port.IsOpen()) {
    ClosePort();
  } else {
    const std::uint32_t speed = LinkSpeedForDevice(deviceType);
    const std::string name = ComDeviceName(portIndex);
    SerialError error;
    // A model the list does not have has no link speed: refused like a
    // port that cannot be opened.
    if (speed == 0) {
      Message(tr("Invalid serial port!") + QLatin1Char('\n') + UnknownModelText());
    } else if (!m_port.Open(name, speed, 8, 0, 0, &error)) {
      const OpenFailure failure = DiagnoseOpenFailure(error, ResolvePortName(name, m_portMap));
      Message(tr("Invalid serial port!") + QLatin1Char('\n') + OpenFailureText(failure));
    } else if (m_build == Build::Chinese && !RunExchange([deviceType](ConfigProtocol& p) {
                 return p.ProbeDevice(deviceType);
               })) {
      ClosePort();
      Message(tr("Device not connected!"));
    } else {
      connected = true;
    }
  }
  SetCommandButtonsEnabled(connected);
  return connected;
}

bool CCORVANESheet::RunExchange(const std::function<bool(ConfigProtocol&)>& exchange) {
  ConverterConfig work = m_config;
  m_busy = true;
  const bool ok = RunWhileBusy([&] {
    ConfigProtocol protocol(m_port, work);
    return exchange(protocol);
  });
  m_busy = false;
  if (ok) m_config = work;
  return ok;
}

void CCORVANESheet::OnDefault() {
  if (m_busy) return;
  TakePageValues();
  ApplyFactoryValues(m_config);
  ShowPageValues();
  m_tranPage->ApplyControlRules();
  m_canPage->ApplyControlRules();
}

void CCORVANESheet::OnRead() {
  if (m_busy || !m_port.IsOpen()) return;
  const CommandScope command(*this);
  TakePageValues();
  const bool ok = RunExchange([](ConfigProtocol& p) { return p.ReadConfig(); });
  ShowPageValues();
  if (ok) m_profile.SaveProfile(m_config);
  Message(ok ? tr("Read Configration Successfully!") : tr("Communication Error!"));
}

void CCORVANESheet::OnWrite() {
  if (m_busy || !m_port.IsOpen()) return;
  const CommandScope command(*this);
  TakePageValues();
  const bool ok = RunExchange([](ConfigProtocol& p) { return p.WriteConfig(); });
  if (ok) m_profile.SaveProfile(m_config);
  Message(ok ? tr("Write Configration Successfully!") : tr("Communication Error!"));
  ShowPageValues();
}

QString CCORVANESheet::AskConfigPath(FileChoice choice) {
  QString folder = m_lastFolder.Load();
  if (folder.isEmpty() || !QFileInfo(folder).isDir()) folder = QDir::homePath();
  const QString path = m_fileDialogs->Ask(choice, folder, this);
  if (!path.isEmpty()) m_lastFolder.Save(QFileInfo(path).absolutePath());
  return path;
}

void CCORVANESheet::OnOpenConfig(const QString& path) {
  if (!FileCommandsAllowed()) return;
  const CommandScope command(*this);
  if (!TakePageValues()) return;
  const QString chosen = path.isEmpty() ? AskConfigPath(FileChoice::Open) : path;
  if (chosen.isEmpty()) return;
  const ConfigText file = OpenConfigFile(chosen, m_config);
  if (!file.Accepted()) {
    Message(RefusalText(chosen, file));
    return;
  }
  m_config = file.config;
  ShowPageValues();
  if (!file.warnings.empty()) Message(WarningsText(chosen, file));
}

void CCORVANESheet::OnSaveConfig() {
  if (!FileCommandsAllowed()) return;
  const CommandScope command(*this);
  if (!TakePageValues()) return;
  const QString path = AskConfigPath(FileChoice::Save);
  if (path.isEmpty()) return;
  const QString failure = SaveConfigFile(path, m_config);
  if (!failure.isEmpty()) Message(failure);
}

QString CCORVANESheet::PortToolTipFor(int comNumber) const {
  const bool connectedHere = m_port.IsOpen() && m_config.ConfigPort + 1 == comNumber;
  return PortToolTip(comNumber, m_portMap, connectedHere && m_port.DeviceGone());
}

CCORVANESheet::CommandScope::CommandScope(CCORVANESheet& sheet) : m_sheet(sheet) {
  ++m_sheet.m_commandDepth;
}

CCORVANESheet::CommandScope::~CommandScope() {
  if (--m_sheet.m_commandDepth > 0) return;
  // An adapter pulled out during the command shows in the COM list now.
  m_sheet.m_deviceBar->RefreshPortToolTips();
  if (!m_sheet.m_closeWaiting) return;
  m_sheet.m_closeWaiting = false;
  QTimer::singleShot(0, &m_sheet, &QWidget::close);
}

void CCORVANESheet::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
      if (m_buttons[0]->isEnabled()) OnDefault();
      event->accept();
      return;
    case Qt::Key_Escape:
      OnRead();
      event->accept();
      return;
    default:
      QWidget::keyPressEvent(event);
  }
}

void CCORVANESheet::closeEvent(QCloseEvent* event) {
  if (m_commandDepth > 0) {
    m_closeWaiting = true;
    event->ignore();
    return;
  }
  if (m_port.IsOpen()) ClosePort();
  event->accept();
}

}  // namespace corvane
