#include "corvanesheet.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QFileInfo>
#include <QKeyEvent>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>

#include "accessibility.h"
#include "bannerstatus.h"
#include "busywait.h"
#include "canpage.h"
#include "closequestion.h"
#include "closerequestwatcher.h"
#include "configfiledrops.h"
#include "configprotocol.h"
#include "devicebar.h"
#include "dialogconventions.h"
#include "dialogunits.h"
#include "exchangeoutcomebox.h"
#include "exchangeprogress.h"
#include "icons.h"
#include "messageboxes.h"
#include "portname.h"
#include "prewritecheck.h"
#include "profilestore.h"
#include "serialpage.h"
#include "settingsproblemtext.h"
#include "tranpage.h"
#include "unwrittenchanges.h"
#ifndef _WIN32
#include "porthangupwatcher.h"
#endif

namespace corvane {
namespace {

// Gap between the tabs and the button row, and from the tabs to the
// window's lower edge in each build, in pixels.
constexpr int kButtonGap = 6;
constexpr int kBottomEnglish = 48;
constexpr int kBottomChinese = 36;
constexpr int kButtonUnitsWide = 50;

// The device behind the open port, as the result boxes and the banner name
// it; on Windows the COM name is the device.
std::string OpenDeviceOf(const CSerialComm& port) {
#ifdef _WIN32
  (void)port;
  return {};
#else
  return port.DevicePath();
#endif
}

}  // namespace

CCORVANESheet::CCORVANESheet(Build build, MessageBoxes& messages, ProfileStore& profile,
                             PortMapLookup portMap, QWidget* parent)
    : QWidget(parent), m_build(build), m_messages(messages), m_profile(profile) {
  InstallAccessibility();
  MarkAsApplicationWindow(*this);

  m_deviceBar = new CCORVANEDlg(m_config, build, messages, this);
  m_deviceBar->SetConnectHandler(
      [this](std::int32_t device, std::int32_t port) { return OnConnectDevice(device, port); });
  m_portKeeper = std::make_unique<PortKeeper>(m_port, m_config, *m_deviceBar, messages, Caption(),
                                              std::move(portMap), [this] { return !m_busy; },
                                              [this] { return m_commandDepth > 0; });

  m_tabs = new QTabWidget(this);
  m_tabs->setObjectName(QStringLiteral("pageTabs"));
  m_tranPage = new CTranPage(m_config, build, messages);
  m_serialPage = new CSerialPage(m_config, build, messages);
  m_canPage = new CCanPage(m_config, build, messages);
  for (ParameterPage* page : Pages().All()) m_tabs->addTab(page, page->Caption());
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
  m_undo = std::make_unique<PagesUndo>(*this, m_config, Pages());
  m_changes = std::make_unique<UnwrittenChanges>(Pages(), m_config);
  connect(m_changes.get(), &UnwrittenChanges::MarkChanged, this,
          &CCORVANESheet::UpdateBannerStatus);
  ConfigFileCommands::Window& filesWindow = *this;
  m_files = std::make_unique<ConfigFileCommands>(*this, filesWindow, build, m_config, Pages(),
                                                 *m_undo, *m_changes, messages, Caption(),
                                                 profile.Path());
  m_closeQuestion = std::make_unique<CloseQuestion>(
      *this, messages, Caption(), *m_changes,
      CloseQuestion::Commands{[this] { return m_port.IsOpen(); }, [this] { return Write(); },
                              [this] { return Save(); }});
  AddCommandActions();
  m_closeWatcher = std::make_unique<CloseRequestWatcher>(*this, [this] {
    if (m_commandDepth > 0) m_closeWaiting = true;
  });
  m_progress = new ExchangeProgress(
      [this](const QString& text) { m_deviceBar->SetBannerStatus(text); }, this);
#ifndef _WIN32
  m_hangUpWatcher = new PortHangUpWatcher(
      {[this] { return m_port.IsOpen() && !m_busy && m_commandDepth == 0; },
       [this] { return m_port.CheckDeviceGone(); }, [this](bool said) { OnPortGone(said); }},
      this);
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

  std::optional<SettingsFileProblem> unreadable;
  {
    const UnwrittenChanges::Pause pause(*m_changes);
    m_deviceBar->UpdateData(true);
    TakePageValues();
    unreadable = m_profile.LoadProfile(m_config);
    m_deviceBar->UpdateData(false);
    ShowPageValues();
  }
  m_changes->BaselineFromPages();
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
  return Pages().TakeValues();
}

SheetPages CCORVANESheet::Pages() const {
  return {*m_tranPage, *m_serialPage, *m_canPage};
}

void CCORVANESheet::AddCommandActions() {
  connect(&UndoAction(), &QAction::triggered, this, &CCORVANESheet::OnUndo);
  connect(&OpenAction(), &QAction::triggered, this, [this] { OnOpenConfig(); });
  connect(&SaveAction(), &QAction::triggered, this, &CCORVANESheet::OnSaveConfig);
  for (QAction* action : {&UndoAction(), &OpenAction(), &SaveAction()}) {
    // The keys work wherever the focus is in the window; the banner's menu
    // shows them beside the commands.
    action->setShortcutContext(Qt::WindowShortcut);
    action->setShortcutVisibleInContextMenu(true);
    addAction(action);
  }
  const auto keys = [](const QAction& action) {
    return action.shortcut().toString(QKeySequence::NativeText);
  };
  auto* separator = new QAction(this);
  separator->setSeparator(true);
  m_deviceBar->SetBannerActions(
      {&UndoAction(), separator, &OpenAction(), &SaveAction()},
      tr("Configuration files: right-click here for Open configuration… (%1) and Save "
         "configuration as… (%2), or drop an .ini file on the window, with or without a "
         "converter. Undo (%3) brings back the values from before the last Read, Default or "
         "Open.")
          .arg(keys(OpenAction()), keys(SaveAction()), keys(UndoAction())));
  new ConfigFileDrops(
      *this, [this] { return FileCommandsAllowed(); },
      [this](const QString& path) { OnOpenConfig(path); });
}

bool CCORVANESheet::FileCommandsAllowed() const {
  // During another command, its exchange, dialog or box, the record is
  // that command's.
  return !m_busy && m_commandDepth == 0;
}

bool CCORVANESheet::HasUnwrittenChanges() const {
  return m_changes->Changed();
}

void CCORVANESheet::ShowPageValues() {
  {
    const UnwrittenChanges::Pause pause(*m_changes);
    Pages().ShowValues();
  }
  m_changes->Update();
}

void CCORVANESheet::UpdateCommandStates() {
  const bool connected = m_port.IsOpen();
  // Default starts editing without a converter when there is none.
  m_buttons[0]->setEnabled(true);
  m_buttons[1]->setEnabled(connected);
  m_buttons[2]->setEnabled(connected);
  UpdateBannerStatus();
}

void CCORVANESheet::FollowConnection(bool connected) {
  const bool changedBefore = m_changes->Changed();
  {
    const UnwrittenChanges::Pause pause(*m_changes);
    if (m_editingOffline) {
      // The pages are editable already and keep every value on them; the
      // converter gets them with Write. A preset shows its own pair, as
      // whenever the pages become editable.
      if (connected) m_editingOffline = false;
      for (ParameterPage* page : Pages().All())
        page->SetPageEnabled(true, ParameterPage::Rules::StatesOnly);
      m_canPage->ApplyPresetPair();
    } else {
      for (ParameterPage* page : Pages().All()) page->SetPageEnabled(connected);
    }
  }
  UpdateCommandStates();
  // What the rules put on the pages as they are enabled (the preset's
  // register pair for a profile's other pair) is nobody's unwritten change.
  if (!changedBefore)
    m_changes->BaselineFromPages();
  else
    m_changes->Update();
}

void CCORVANESheet::UpdateBannerStatus() {
  // An exchange under way has the banner for its attempts.
  if (m_busy) return;
  BannerFacts facts;
  facts.connected = m_port.IsOpen();
  facts.configPort = m_config.ConfigPort;
  facts.device = QString::fromStdString(OpenDeviceOf(m_port));
  facts.deviceType = m_config.DeviceType;
  facts.fileName = m_files->FileName();
  facts.editingOffline = m_editingOffline;
  facts.changed = m_changes->Changed();
  facts.openKeys = m_files->OpenAction().shortcut().toString(QKeySequence::NativeText);
  m_deviceBar->SetBannerStatus(BannerStatusText(facts));
}

void CCORVANESheet::OnUndo() {
  if (m_busy || m_commandDepth > 0) return;
  std::optional<QString> fileName;
  {
    const UnwrittenChanges::Pause pause(*m_changes);
    fileName = m_undo->Undo();
  }
  if (!fileName) return;
  m_files->SetFileName(*fileName);
  // The reference stays what was last read, written, opened or saved: an
  // Undo brings values back to the pages, not to the converter or a file.
  m_changes->Update();
  UpdateBannerStatus();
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
      Message(tr("Invalid serial port!") + QLatin1Char('\n') + m_portKeeper->WhyNoModel());
    } else if (!m_port.Open(name, speed, 8, 0, 0, &error)) {
      Message(tr("Invalid serial port!") + QLatin1Char('\n') +
              m_portKeeper->WhyNotOpened(portIndex, name, error));
    } else if (m_build == Build::English) {
      connected = true;
    } else if (const ExchangeResult probed = RunExchange(
                   [deviceType](ConfigProtocol& p) { return p.ProbeDevice(deviceType); });
               !probed) {
      const ExchangePlace place{WindowPortLabel(portIndex, OpenDeviceOf(m_port)), deviceType};
      ClosePort();
      Message(ExchangeBoxText(tr("Device not connected!"), probed, place));
    } else {
      connected = true;
    }
  }
  UpdateCommandStates();
  return connected;
}

ExchangeResult CCORVANESheet::RunExchange(
    const std::function<ExchangeResult(ConfigProtocol&)>& exchange) {
  ConverterConfig work = m_config;
  m_busy = true;
  ExchangeResult result{};
  const ConfigProtocol::AttemptObserver observer =
      m_progress->ObserverFor(QStringLiteral("COM%1").arg(m_config.ConfigPort + 1));
  // The exchange's failures are its result; one that the port or the
  // system raised instead ends it the same way, as a failed exchange.
  try {
    RunWhileBusy([&] {
      ConfigProtocol protocol(m_port, work);
      protocol.SetAttemptObserver(observer);
      result = exchange(protocol);
      return result.Ok();
    });
  } catch (const std::exception&) {
    result.end = ExchangeEnd::PortRefused;
  }
  m_busy = false;
#ifndef _WIN32
  // The result box says it; the window then disconnects without another.
  if (result.end == ExchangeEnd::DeviceGone) m_hangUpWatcher->NoteSaid();
#endif
  // Attempts still queued for the banner are past; its status comes back.
  QCoreApplication::removePostedEvents(m_progress);
  UpdateBannerStatus();
  if (result) m_config = work;
  return result;
}

ExchangePlace CCORVANESheet::CurrentPlace() const {
  return {WindowPortLabel(m_config.ConfigPort, OpenDeviceOf(m_port)), m_config.DeviceType};
}

void CCORVANESheet::BeginOfflineEditing() {
  if (m_port.IsOpen() || m_editingOffline) return;
  // Prepared without a converter: the pages become editable as they
  // stand, the rules' states following their values.
  m_editingOffline = true;
  const UnwrittenChanges::Pause pause(*m_changes);
  for (ParameterPage* page : Pages().All())
    page->SetPageEnabled(true, ParameterPage::Rules::StatesOnly);
}

void CCORVANESheet::OnDefault() {
  if (m_busy) return;
  TakePageValues();
  m_undo->Push(PagesUndo::Kind::Default, m_files->FileName());
  // Without a converter, Default starts a configuration to save or to
  // write once connected.
  BeginOfflineEditing();
  {
    const UnwrittenChanges::Pause pause(*m_changes);
    ApplyFactoryValues(m_config);
    ShowPageValues();
    m_tranPage->ApplyControlRules();
    m_canPage->ApplyControlRules();
  }
  m_changes->Update();
  UpdateCommandStates();
}

void CCORVANESheet::OnRead() {
  if (m_busy || !m_port.IsOpen()) return;
  const CommandScope command(*this);
  TakePageValues();
  m_undo->Push(PagesUndo::Kind::Read, m_files->FileName());
  const ExchangeResult read = RunExchange([](ConfigProtocol& p) { return p.ReadConfig(); });
  const bool ok = read.Ok();
  if (ok) {
    m_files->SetFileName({});
  } else {
    // Nothing changed: nothing to undo.
    m_undo->DropLatest();
  }
  ShowPageValues();
  if (ok) m_changes->BaselineFromPages();
  SettingsWriteFailure notSaved;
  const bool remembered = !ok || m_profile.SaveProfile(m_config, &notSaved);
  Message(ExchangeBoxText(ok ? tr("Read Configration Successfully!") : tr("Communication Error!"),
                          read, CurrentPlace()) +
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
  if (!ConfirmWrite(m_config, Pages().All(), m_messages, Caption(), this)) return false;
  const ExchangeResult written = RunExchange([](ConfigProtocol& p) { return p.WriteConfig(); });
  const bool ok = written.Ok();
  SettingsWriteFailure notSaved;
  const bool remembered = !ok || m_profile.SaveProfile(m_config, &notSaved);
  Message(ExchangeBoxText(ok ? tr("Write Configration Successfully!") : tr("Communication Error!"),
                          written, CurrentPlace()) +
          (remembered ? QString() : QLatin1Char('\n') + NotRememberedText(notSaved)));
  ShowPageValues();
  if (ok) m_changes->BaselineFromPages();
  return ok;
}

void CCORVANESheet::OnOpenConfig(const QString& path) {
  if (!FileCommandsAllowed()) return;
  const CommandScope command(*this);
  m_files->Open(path);
}

void CCORVANESheet::OnSaveConfig() {
  Save();
}

bool CCORVANESheet::Save() {
  if (!FileCommandsAllowed()) return false;
  const CommandScope command(*this);
  return m_files->Save();
}

bool CCORVANESheet::ConverterConnected() const {
  return m_port.IsOpen();
}

void CCORVANESheet::ShowOpenedValues() {
  BeginOfflineEditing();
  UpdateCommandStates();
  ShowPageValues();
}

void CCORVANESheet::TakeDeviceShown(ConverterConfig& record) const {
  record.DeviceType = m_deviceBar->ModelList().currentIndex();
  record.ConfigPort = m_deviceBar->PortList().currentIndex();
}

void CCORVANESheet::FileChanged() {
  UpdateBannerStatus();
}

#ifndef _WIN32
void CCORVANESheet::OnPortGone(bool said) {
  const ExchangePlace place = CurrentPlace();
  // The device bar's own disconnect: the port closed, lists unlocked,
  // pages and buttons as without a converter; the values stay.
  m_deviceBar->OnConnect();
  if (said) return;
  const CommandScope command(*this);
  Message(ExchangeOutcomeLine({ExchangeKind::Read, ExchangeEnd::DeviceGone, 0}, place));
}
#endif

CCORVANESheet::CommandScope::CommandScope(CCORVANESheet& sheet) : m_sheet(sheet) {
  ++m_sheet.m_commandDepth;
}

CCORVANESheet::CommandScope::~CommandScope() {
  if (--m_sheet.m_commandDepth > 0) return;
  // An adapter pulled out during the command shows in the COM list now.
  m_sheet.m_portKeeper->RefreshToolTips();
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

void CCORVANESheet::closeEvent(QCloseEvent* event) {
  if (m_commandDepth > 0) {
    m_closeWaiting = true;
    event->ignore();
    return;
  }
  if (!m_closeQuestion->AllowsClose()) {
    event->ignore();
    return;
  }
  if (m_port.IsOpen()) ClosePort();
  event->accept();
}

}  // namespace corvane
