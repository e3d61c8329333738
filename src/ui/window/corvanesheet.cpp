#include "corvanesheet.h"

#include <QAbstractButton>
#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>

#include "accessibility.h"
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
#include "portname.h"
#include "prewritecheck.h"
#include "profilestore.h"
#include "serialpage.h"
#include "settingsproblemtext.h"
#include "tranpage.h"
#include "valuefindings.h"
#ifdef _WIN32
#include "win32portlist.h"
#include "win32porttext.h"
#else
#include "openfailuretext.h"
#include "portdevicemenu.h"
#include "portmapstore.h"
#include "portmapwatcher.h"
#include "porttooltip.h"
#endif

namespace corvane {
namespace {

// Gap between the tabs and the button row, and from the tabs to the
// window's lower edge in each build, in pixels.
constexpr int kButtonGap = 6;
constexpr int kBottomEnglish = 48;
constexpr int kBottomChinese = 36;
constexpr int kButtonUnitsWide = 50;

// Whether two records hold the same page values; the device bar's two
// values are not the pages'.
bool SamePageValues(ConverterConfig a, const ConverterConfig& b) {
  a.DeviceType = b.DeviceType;
  a.ConfigPort = b.ConfigPort;
  return a == b;
}

// `values` with the device bar's two values of `device`.
ConverterConfig WithDeviceOf(ConverterConfig values, const ConverterConfig& device) {
  values.DeviceType = device.DeviceType;
  values.ConfigPort = device.ConfigPort;
  return values;
}

#ifndef _WIN32
// How often the held port's lock file is looked at while the window is
// connected; the channel renews its time stamp when it is due.
constexpr std::chrono::seconds kLockCheckInterval{5};
#endif

}  // namespace

#ifdef _WIN32
CCORVANESheet::CCORVANESheet(Build build, MessageBoxes& messages, ProfileStore& profile,
                             QWidget* parent)
    : QWidget(parent),
      m_build(build),
      m_messages(messages),
      m_profile(profile),
#else
CCORVANESheet::CCORVANESheet(Build build, MessageBoxes& messages, ProfileStore& profile,
                             PortMapLookup portMap, QWidget* parent)
    : QWidget(parent),
      m_build(build),
      m_messages(messages),
      m_profile(profile),
      m_portMap(portMap),
#endif
      m_ownFileDialogs(std::make_unique<QtFileDialogs>(
          build == Build::Chinese ? QtFileDialogs::Kind::QtsOwn : QtFileDialogs::Kind::Desktops)),
      m_fileDialogs(m_ownFileDialogs.get()),
      m_lastFolder(profile.Path()) {
#ifndef _WIN32
  m_port.SetPortMap(portMap);
#endif
  InstallAccessibility();
  MarkAsApplicationWindow(*this);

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
  m_deviceBar->SetPagesFollower([this](bool connected) { FollowConnection(connected); });

  const std::array<QString, 3> texts{tr("&Default"), tr("&Read"), tr("&Write")};
  const std::array<const char*, 3> names{"defaultButton", "readButton", "writeButton"};
  for (std::size_t i = 0; i < m_buttons.size(); ++i) {
    m_buttons[i] = new QPushButton(texts[i], this);
    m_buttons[i]->setObjectName(QLatin1String(names[i]));
    NameAfterLabel(*m_buttons[i], texts[i]);
  }
  m_tabs->setAccessibleName(tr("Pages"));
  m_tabs->tabBar()->setAccessibleName(tr("Pages"));
  connect(m_buttons[0], &QPushButton::clicked, this, &CCORVANESheet::OnDefault);
  connect(m_buttons[1], &QPushButton::clicked, this, &CCORVANESheet::OnRead);
  connect(m_buttons[2], &QPushButton::clicked, this, &CCORVANESheet::OnWrite);

  new DialogConventions(*this, *m_tabs);
  CreateFileCommands();
  // Every edit of a value control may make the pages differ from what was
  // last read, written, opened or saved.
  for (ParameterPage* page : Pages()) {
    for (QLineEdit* field : page->findChildren<QLineEdit*>())
      connect(field, &QLineEdit::textChanged, this, &CCORVANESheet::UpdateChangedState);
    for (QComboBox* list : page->findChildren<QComboBox*>())
      connect(list, &QComboBox::currentIndexChanged, this, &CCORVANESheet::UpdateChangedState);
    for (QAbstractButton* box : page->findChildren<QAbstractButton*>())
      connect(box, &QAbstractButton::toggled, this, &CCORVANESheet::UpdateChangedState);
  }
  m_closeWatcher = std::make_unique<CloseRequestWatcher>(*this, [this] {
    if (m_commandDepth > 0) m_closeWaiting = true;
  });

#ifndef _WIN32
  // The window stays connected for hours without an exchange; other
  // programs take a lock file that has not been touched for a while as
  // left over, so the channel's lock is kept fresh from the event loop.
  // During an exchange the worker's reads and writes do it.
  auto* lockRefresh = new QTimer(this);
  connect(lockRefresh, &QTimer::timeout, this, [this] {
    if (!m_busy) m_port.KeepLockFresh();
  });
  lockRefresh->start(kLockCheckInterval);
#endif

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
  UpdateCommandStates();

  // From the last page to the first, so that Conversion is on show.
  for (int i = m_tabs->count() - 1; i >= 0; --i) {
    m_tabs->setCurrentIndex(i);
    static_cast<ParameterPage*>(m_tabs->widget(i))->SetPageEnabled(false);
  }

  ++m_trackingPaused;
  m_deviceBar->UpdateData(true);
  TakePageValues();
  const std::optional<SettingsFileProblem> unreadable = m_profile.LoadProfile(m_config);
  m_deviceBar->UpdateData(false);
  ShowPageValues();
  --m_trackingPaused;
  BaselineFromPages();
  // Said once the window is up, as a command's box would be.
  if (unreadable) {
    QTimer::singleShot(0, this, [this, text = SettingsUnreadableText(*unreadable)] {
      const CommandScope command(*this);
      Message(text);
    });
  }
}

void CCORVANESheet::LayOut() {
  std::vector<TemplateWidth> buttonWidths;
  for (const QPushButton* button : m_buttons) buttonWidths.push_back({button, kButtonUnitsWide});
  const DialogUnits du = FittingDialogUnits(font(), buttonWidths);
  const int margin = du.X(4);
  const QSize barSize = m_deviceBar->sizeHint();
  const QSize tabsSize = m_tabs->sizeHint();
  const int width = std::max(barSize.width(), tabsSize.width() + 2 * margin);

  m_deviceBar->setGeometry(0, 0, width, barSize.height());
  const QRect tabs(margin, barSize.height(), tabsSize.width(), tabsSize.height());
  m_tabs->setGeometry(tabs);

  // The buttons in one row, right-aligned with the tabs.
  const QSize buttonSize = du.Size(kButtonUnitsWide, 14);
  int right = tabs.right() + 1;
  for (auto it = m_buttons.rbegin(); it != m_buttons.rend(); ++it) {
    right -= buttonSize.width();
    (*it)->setGeometry(QRect(QPoint(right, tabs.bottom() + 1 + kButtonGap), buttonSize));
    right -= kButtonGap;
  }
  // At a larger font than the templates' the buttons need more than the
  // fixed margin below the tabs.
  const int bottom = std::max(m_build == Build::Chinese ? kBottomChinese : kBottomEnglish,
                              buttonSize.height() + 2 * kButtonGap);
  setFixedSize(width, tabs.bottom() + 1 + bottom);
}

bool CCORVANESheet::TakePageValues() {
  // Every page, as Write takes them, even after one has failed.
  const bool tran = m_tranPage->UpdateData(true);
  const bool serial = m_serialPage->UpdateData(true);
  const bool can = m_canPage->UpdateData(true);
  return tran && serial && can;
}

std::array<ParameterPage*, 3> CCORVANESheet::Pages() const {
  return {m_tranPage, m_serialPage, m_canPage};
}

std::optional<ConverterConfig> CCORVANESheet::PeekPageValues() {
  const ConverterConfig kept = m_config;
  bool ok = true;
  for (ParameterPage* page : Pages()) ok = page->PeekValues() && ok;
  const ConverterConfig shown = m_config;
  m_config = kept;
  if (!ok) return std::nullopt;
  return shown;
}

void CCORVANESheet::CreateFileCommands() {
  m_undoAction = new QAction(tr("&Undo"), this);
  m_undoAction->setObjectName(QStringLiteral("undoAction"));
  // In a text field Ctrl+Z stays the field's, undoing its typing: the
  // field takes the key before the window's shortcut sees it.
  m_undoAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
  connect(m_undoAction, &QAction::triggered, this, &CCORVANESheet::OnUndo);
  m_openAction = new QAction(tr("&Open configuration…"), this);
  m_openAction->setObjectName(QStringLiteral("openConfigAction"));
  m_openAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
  connect(m_openAction, &QAction::triggered, this, [this] { OnOpenConfig(); });
  m_saveAction = new QAction(tr("Save configuration &as…"), this);
  m_saveAction->setObjectName(QStringLiteral("saveConfigAction"));
  m_saveAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
  connect(m_saveAction, &QAction::triggered, this, &CCORVANESheet::OnSaveConfig);
  for (QAction* action : {m_undoAction, m_openAction, m_saveAction}) {
    // The keys work wherever the focus is in the window; the banner's menu
    // shows them beside the commands.
    action->setShortcutContext(Qt::WindowShortcut);
    action->setShortcutVisibleInContextMenu(true);
    addAction(action);
  }
  const auto keys = [](const QAction* action) {
    return action->shortcut().toString(QKeySequence::NativeText);
  };
  auto* separator = new QAction(this);
  separator->setSeparator(true);
  m_deviceBar->SetBannerActions(
      {m_undoAction, separator, m_openAction, m_saveAction},
      tr("Configuration files: right-click here for Open configuration… (%1) and Save "
         "configuration as… (%2), or drop an .ini file on the window, with or without a "
         "converter. Undo (%3) brings back the values from before the last Read, Default or "
         "Open.")
          .arg(keys(m_openAction), keys(m_saveAction), keys(m_undoAction)));
  UpdateUndoAction();
  new ConfigFileDrops(
      *this, [this] { return FileCommandsAllowed(); },
      [this](const QString& path) { OnOpenConfig(path); });
}

bool CCORVANESheet::FileCommandsAllowed() const {
  // During another command, its exchange, dialog or box, the record is
  // that command's.
  return !m_busy && m_commandDepth == 0;
}

void CCORVANESheet::ShowPageValues() {
  ++m_trackingPaused;
  m_tranPage->UpdateData(false);
  m_serialPage->UpdateData(false);
  m_canPage->UpdateData(false);
  for (ParameterPage* page : Pages()) page->ApplyControlStates();
  --m_trackingPaused;
  UpdateChangedState();
}

void CCORVANESheet::UpdateCommandStates() {
  const bool connected = m_port.IsOpen();
  m_buttons[0]->setEnabled(connected || m_editingOffline);
  m_buttons[1]->setEnabled(connected);
  m_buttons[2]->setEnabled(connected);
  UpdateBannerStatus();
}

void CCORVANESheet::FollowConnection(bool connected) {
  const bool changedBefore = m_changed;
  ++m_trackingPaused;
  if (m_editingOffline) {
    // The pages are editable already and keep every value on them; the
    // converter gets them with Write. A preset shows its own pair, as
    // whenever the pages become editable.
    if (connected) m_editingOffline = false;
    for (ParameterPage* page : Pages())
      page->SetPageEnabled(true, ParameterPage::Rules::StatesOnly);
    m_canPage->ApplyPresetPair();
  } else {
    for (ParameterPage* page : Pages()) page->SetPageEnabled(connected);
  }
  --m_trackingPaused;
  UpdateCommandStates();
  // What the rules put on the pages as they are enabled (the preset's
  // register pair for a profile's other pair) is nobody's unwritten change.
  if (!changedBefore)
    BaselineFromPages();
  else
    UpdateChangedState();
}

void CCORVANESheet::SetBaseline(const ConverterConfig& values) {
  m_baseline = values;
  UpdateChangedState();
}

void CCORVANESheet::BaselineFromPages() {
  // As the pages show the values: an index outside its list shows, and
  // reads back, as none.
  const std::optional<ConverterConfig> shown = PeekPageValues();
  SetBaseline(shown.value_or(m_config));
}

void CCORVANESheet::UpdateChangedState() {
  if (m_trackingPaused > 0) return;
  const std::optional<ConverterConfig> shown = PeekPageValues();
  const bool changed = !shown || !SamePageValues(*shown, m_baseline);
  if (changed == m_changed) return;
  m_changed = changed;
  UpdateBannerStatus();
}

void CCORVANESheet::UpdateBannerStatus() {
  QStringList parts;
  if (!m_fileName.isEmpty()) parts << QFileInfo(m_fileName).fileName();
  if (m_editingOffline && !m_port.IsOpen()) parts << tr("no converter connected");
  if (m_changed) parts << tr("unwritten changes");
  m_deviceBar->SetBannerStatus(parts.join(QStringLiteral(" – ")));
}

void CCORVANESheet::PushUndo(UndoKind kind) {
  PagesSnapshot snapshot{kind, m_config, {}, m_fileName};
  for (std::size_t i = 0; i < Pages().size(); ++i)
    snapshot.states[i] = Pages()[i]->SaveControlStates();
  m_undo.push_back(std::move(snapshot));
  if (m_undo.size() > static_cast<std::size_t>(kUndoLevels)) m_undo.erase(m_undo.begin());
  UpdateUndoAction();
}

void CCORVANESheet::UpdateUndoAction() {
  if (m_undo.empty()) {
    m_undoAction->setText(tr("&Undo"));
    m_undoAction->setEnabled(false);
    return;
  }
  switch (m_undo.back().kind) {
    case UndoKind::Read:
      m_undoAction->setText(tr("&Undo Read"));
      break;
    case UndoKind::Default:
      m_undoAction->setText(tr("&Undo Default"));
      break;
    case UndoKind::Open:
      m_undoAction->setText(tr("&Undo Open"));
      break;
  }
  m_undoAction->setEnabled(true);
}

void CCORVANESheet::OnUndo() {
  if (m_busy || m_commandDepth > 0 || m_undo.empty()) return;
  const PagesSnapshot snapshot = std::move(m_undo.back());
  m_undo.pop_back();
  ++m_trackingPaused;
  m_config = WithDeviceOf(snapshot.values, m_config);
  for (ParameterPage* page : Pages()) page->UpdateData(false);
  for (std::size_t i = 0; i < Pages().size(); ++i)
    Pages()[i]->RestoreControlStates(snapshot.states[i]);
  // Values from pages that were disabled then (a first start shows the
  // profile's pair under any preset) are now on editable ones: a preset
  // shows its own pair, as whenever the pages become editable.
  if (m_canPage->IsPageEnabled() && !snapshot.states[2].pageEnabled) m_canPage->ApplyPresetPair();
  --m_trackingPaused;
  m_fileName = snapshot.fileName;
  // The reference stays what was last read, written, opened or saved: an
  // Undo brings values back to the pages, not to the converter or a file.
  UpdateChangedState();
  UpdateBannerStatus();
  UpdateUndoAction();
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
#ifdef _WIN32
      Message(tr("Invalid serial port!") + QLatin1Char('\n') +
              Win32OpenFailureText(portIndex + 1, error));
#else
      const OpenFailure failure = DiagnoseOpenFailure(error, ResolvePortName(name, m_portMap));
      QString text = tr("Invalid serial port!") + QLatin1Char('\n') + OpenFailureText(failure);
      // Where the device is not there, the devices that are, and how to
      // point the COM name at one.
      const ResolvedPort& port = failure.resolved;
      if (m_deviceMenu && port.comNumber > 0 &&
          (failure.cause == OpenFailureCause::Missing || failure.cause == OpenFailureCause::NoUart))
        text += QLatin1Char('\n') + MissingDeviceAdvice(FindSerialDevices(m_deviceRoots),
                                                        port.comNumber,
                                                        port.source == PortSource::Environment);
      Message(text);
#endif
    } else if (m_build == Build::Chinese && !RunExchange([deviceType](ConfigProtocol& p) {
                 return p.ProbeDevice(deviceType);
               })) {
      ClosePort();
      Message(tr("Device not connected!"));
    } else {
      connected = true;
    }
  }
  UpdateCommandStates();
  return connected;
}

bool CCORVANESheet::RunExchange(const std::function<bool(ConfigProtocol&)>& exchange) {
  ConverterConfig work = m_config;
  m_busy = true;
  bool ok = false;
  // The exchange's failures are its result; one that the port or the
  // system raised instead ends it the same way, as a failed exchange.
  try {
    ok = RunWhileBusy([&] {
      ConfigProtocol protocol(m_port, work);
      return exchange(protocol);
    });
  } catch (const std::exception&) {
    ok = false;
  }
  m_busy = false;
  if (ok) m_config = work;
  return ok;
}

void CCORVANESheet::OnDefault() {
  if (m_busy) return;
  TakePageValues();
  PushUndo(UndoKind::Default);
  ++m_trackingPaused;
  ApplyFactoryValues(m_config);
  ShowPageValues();
  m_tranPage->ApplyControlRules();
  m_canPage->ApplyControlRules();
  --m_trackingPaused;
  UpdateChangedState();
}

void CCORVANESheet::OnRead() {
  if (m_busy || !m_port.IsOpen()) return;
  const CommandScope command(*this);
  TakePageValues();
  PushUndo(UndoKind::Read);
  const bool ok = RunExchange([](ConfigProtocol& p) { return p.ReadConfig(); });
  if (ok) {
    m_fileName.clear();
  } else {
    // Nothing changed: nothing to undo.
    m_undo.pop_back();
    UpdateUndoAction();
  }
  ShowPageValues();
  if (ok) BaselineFromPages();
  SettingsWriteFailure notSaved;
  const bool remembered = !ok || m_profile.SaveProfile(m_config, &notSaved);
  Message((ok ? tr("Read Configration Successfully!") : tr("Communication Error!")) +
          (remembered ? QString() : QLatin1Char('\n') + NotRememberedText(notSaved)));
}

void CCORVANESheet::OnWrite() {
  Write();
}

bool CCORVANESheet::Write() {
  if (m_busy || !m_port.IsOpen()) return false;
  const CommandScope command(*this);
  TakePageValues();
  // Nothing the converter would hold otherwise than shown goes without asking.
  if (!ConfirmWrite(m_config, Pages(), m_messages, Caption(), this)) return false;
  const bool ok = RunExchange([](ConfigProtocol& p) { return p.WriteConfig(); });
  SettingsWriteFailure notSaved;
  const bool remembered = !ok || m_profile.SaveProfile(m_config, &notSaved);
  Message((ok ? tr("Write Configration Successfully!") : tr("Communication Error!")) +
          (remembered ? QString() : QLatin1Char('\n') + NotRememberedText(notSaved)));
  ShowPageValues();
  if (ok) BaselineFromPages();
  return ok;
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
  ConfigText file = OpenConfigFile(chosen, m_config);
  if (!file.Accepted()) {
    Message(RefusalText(chosen, file));
    return;
  }
  // The bit rate on show is the timing sent: a preset with another pair in
  // the file comes with its own pair, and the warning says so.
  TakePresetPair(file);
  PushUndo(UndoKind::Open);
  m_config = file.config;
  m_fileName = chosen;
  if (!m_port.IsOpen() && !m_editingOffline) {
    // Prepared without a converter: the pages become editable as they
    // stand, the rules' states following the file's values.
    m_editingOffline = true;
    ++m_trackingPaused;
    for (ParameterPage* page : Pages())
      page->SetPageEnabled(true, ParameterPage::Rules::StatesOnly);
    --m_trackingPaused;
  }
  UpdateCommandStates();
  ShowPageValues();
  // A pair the file left to the pages follows their preset as well.
  ++m_trackingPaused;
  m_canPage->ApplyPresetPair();
  --m_trackingPaused;
  BaselineFromPages();
  UpdateBannerStatus();
  // The file was opened, but something in it needs a look: a warning.
  if (!file.warnings.empty())
    m_messages.Show(Caption(), WarningsText(chosen, file), MessageIcon::Warning, this);
}

void CCORVANESheet::OnSaveConfig() {
  Save();
}

bool CCORVANESheet::Save() {
  if (!FileCommandsAllowed()) return false;
  const CommandScope command(*this);
  if (!TakePageValues()) return false;
  const QString path = AskConfigPath(FileChoice::Save);
  if (path.isEmpty()) return false;
  // Saved as Write would send it: a preset with its own pair, which the
  // page shows from now on (greyed pages may show the profile's other pair).
  ++m_trackingPaused;
  m_canPage->ApplyPresetPair();
  --m_trackingPaused;
  ConverterConfig saved = m_config;
  if (!m_port.IsOpen()) {
    // Prepared for the model and port that the device bar shows now; the
    // record keeps those of the last connection until Connect.
    saved.DeviceType = m_deviceBar->ModelList().currentIndex();
    saved.ConfigPort = m_deviceBar->PortList().currentIndex();
  }
  const QString failure = SaveConfigFile(path, saved);
  if (!failure.isEmpty()) {
    Message(failure);
    return false;
  }
  m_fileName = path;
  BaselineFromPages();
  UpdateBannerStatus();
  return true;
}

#ifndef _WIN32
void CCORVANESheet::SetPortMapStore(const PortMapStore& map, DeviceRoots roots) {
  delete m_deviceMenu;
  m_deviceRoots = std::move(roots);
  m_deviceMenu =
      new PortDeviceMenu(m_deviceBar->PortList(), map, m_messages, Caption(), m_deviceRoots);
  connect(m_deviceMenu, &PortDeviceMenu::PortMapChanged, m_deviceBar,
          &CCORVANEDlg::RefreshPortToolTips);
  delete m_portMapWatcher;
  m_portMapWatcher = nullptr;
  if (map.Location().empty()) return;
  // Another program (corvane-cli map) may change the map while the window
  // is open. A command under way refreshes the tooltips at its end.
  m_portMapWatcher = new PortMapWatcher(QString::fromStdString(map.Location()), this);
  connect(m_portMapWatcher, &PortMapWatcher::Changed, this, [this] {
    m_deviceMenu->FollowMapChange();
    if (m_commandDepth == 0) m_deviceBar->RefreshPortToolTips();
  });
}

#endif

QString CCORVANESheet::PortToolTipFor(int comNumber) const {
#ifdef _WIN32
  return Win32PortToolTip(comNumber, PresentComPorts());
#else
  const bool connectedHere = m_port.IsOpen() && m_config.ConfigPort + 1 == comNumber;
  return PortToolTip(comNumber, m_portMap, connectedHere && m_port.DeviceGone());
#endif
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

void CCORVANESheet::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  // The desktop's font changed: the bar and the pages have placed their
  // controls again; the window follows their sizes.
  if (event->type() == QEvent::FontChange) LayOut();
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

bool CCORVANESheet::ResolveChangesBeforeClose() {
  UpdateChangedState();
  if (!m_changed) return true;
  const bool connected = m_port.IsOpen();
  Question question;
  question.caption = Caption();
  question.text = connected ? tr("The values on the pages have not been written to the "
                                 "converter. Write them before closing?")
                            : tr("The values on the pages have not been written to a converter "
                                 "or saved to a file. Save them before closing?");
  question.keepButton = connected ? tr("&Write") : tr("&Save…");
  question.discardButton = tr("&Discard");
  question.cancelButton = tr("Cancel");
  m_askingBeforeClose = true;
  const Answer answer = m_messages.Ask(question, this);
  m_askingBeforeClose = false;
  switch (answer) {
    case Answer::Keep:
      return connected ? Write() : Save();
    case Answer::Discard:
      return true;
    case Answer::Cancel:
      break;
  }
  return false;
}

void CCORVANESheet::closeEvent(QCloseEvent* event) {
  if (m_commandDepth > 0) {
    m_closeWaiting = true;
    event->ignore();
    return;
  }
  // One question per close: another request while it is up adds nothing.
  if (m_askingBeforeClose || !ResolveChangesBeforeClose()) {
    event->ignore();
    return;
  }
  if (m_port.IsOpen()) ClosePort();
  event->accept();
}

}  // namespace corvane
