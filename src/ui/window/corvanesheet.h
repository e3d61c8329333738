// The program's main window: the device bar on top, the Conversion, Serial
// and CAN pages in tabs below it, and the Default, Read and Write buttons.
// It owns the serial channel and the configuration record that the pages
// and the device bar edit, and carries out the three commands.
#pragma once

#include <QWidget>
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "converterconfig.h"
#include "filedialogs.h"
#include "lastfolderstore.h"
#include "parameterpage.h"
#include "serialcomm.h"
#ifndef _WIN32
#include "deviceroots.h"
#endif

class QAction;
class QPushButton;
class QTabWidget;

namespace corvane {

class CCORVANEDlg;
class CloseRequestWatcher;
class ConfigProtocol;
class CCanPage;
class CSerialPage;
class CTranPage;
class PortDeviceMenu;
class PortMapStore;
class PortMapWatcher;
class MessageBoxes;
class ProfileStore;

class CCORVANESheet : public QWidget {
  Q_OBJECT

 public:
  // Builds and initialises the window: device bar, tabs and buttons laid
  // out, pages and buttons disabled, the profile loaded into the controls.
  // `portMap` is consulted when a COM port name is translated (Linux; on
  // Windows COMn is the system's own port).
#ifdef _WIN32
  CCORVANESheet(Build build, MessageBoxes& messages, ProfileStore& profile,
                QWidget* parent = nullptr);
#else
  CCORVANESheet(Build build, MessageBoxes& messages, ProfileStore& profile,
                PortMapLookup portMap = {}, QWidget* parent = nullptr);
#endif
  ~CCORVANESheet() override;

  // Opens the port of `portIndex` (0: COM1) at the model's link speed, or
  // closes the open one; the Chinese build probes the converter after
  // opening. Enables the three command buttons when a port is open
  // afterwards, which is the result.
  bool OnConnectDevice(std::int32_t deviceType, std::int32_t portIndex);

  // The commands of the three buttons (and of Enter and Esc).
  //
  // While an exchange runs, the user's mouse and keyboard input waits until
  // it has ended; a press that still arrives (an accessibility tool, a
  // script) does nothing then, and OnConnectDevice answers the current state
  // without touching the port. A close asked for while a command runs, up to
  // the end of its result box, happens once the command has ended.
  //
  // Default, a Read that succeeds and an Open that succeeds can be undone
  // (OnUndo). Read and Write need a connected converter.
  void OnDefault();
  void OnRead();
  void OnWrite();

  // Open configuration… (Ctrl+O) and Save configuration as… (Ctrl+S):
  // configuration files in the format of corvane-cli read and write. Both
  // run whenever no other command runs, with or without a converter. Both
  // first take the values from the pages, as Write does, and stop at a
  // number field that fails. Neither touches the converter or the profile.
  //
  // Open reads the file (asked for in a dialog unless `path` is given, as
  // for a dropped file) over the pages' values with corvane-cli write's
  // strictness: a refused file changes nothing and its problems are shown
  // in a box; an accepted one is shown on the pages (keys it does not
  // hold, DeviceType and ConfigPort keep their values), and its warnings,
  // if any, in a box after that. Without a converter the pages then become
  // editable for the model in the device bar, with their rules' states but
  // without the rules rewriting a value, and Default with them; Read and
  // Write wait for Connect, which keeps the values on the pages.
  void OnOpenConfig(const QString& path = {});
  // Save asks for a file and writes the pages' values to it in one piece,
  // as corvane-cli read prints a converter's; without a converter the
  // device bar's model and port go with them. A failure is shown in a box.
  void OnSaveConfig();

  // Puts back every value the pages showed before the last Default, Read
  // or Open not yet undone (up to kUndoLevels of them), with the enabled
  // and shown state of each control, without running any page rule and
  // without sending anything. Ctrl+Z outside a text field, and the
  // banner's menu ("Undo Read", …). Nothing to undo, or another command
  // running: nothing happens. The unwritten-changes mark then compares the
  // pages with what was last read, written, opened or saved, as before the
  // Undo: undoing a Read does not make the converter hold the old values.
  void OnUndo();
  static constexpr int kUndoLevels = 20;
  QAction& UndoAction() const { return *m_undoAction; }

  // Whether the pages differ from what they held after the last Read,
  // Write, Open or Save (at start-up: from the profile as shown). The
  // banner says so, and closing the window asks first.
  bool HasUnwrittenChanges() const { return m_changed; }
  // The dialogs that Open and Save ask with: the real ones until a test
  // gives its own, which must outlive the window.
  void SetFileDialogs(FileDialogs& dialogs) { m_fileDialogs = &dialogs; }
#ifndef _WIN32
  // Lets the COM list's context menu point COM names at the serial devices
  // present (found under `roots`) by writing `map`, which outlives the
  // window; the box for a missing device then names the devices and the
  // menu. The COM list's tooltips and an open menu follow changes that
  // other programs make to the map's file.
  void SetPortMapStore(const PortMapStore& map, DeviceRoots roots = {});
  // A descriptor that becomes readable when the program is asked to stop
  // (a StopSignals' Fd(), which outlives the window): from then on the
  // exchange under way sends no further request and ends as failed, and
  // none sends anything any more.
  void SetStopFd(int fd) { m_port.SetStopFd(fd); }
  // The COM list's menu once SetPortMapStore has made it, else null.
  PortDeviceMenu* DeviceMenu() const { return m_deviceMenu; }
#endif
  QAction& OpenAction() const { return *m_openAction; }
  QAction& SaveAction() const { return *m_saveAction; }

  // Shows the record's page values in the controls of the Conversion,
  // Serial and CAN pages, then makes each page's enabling and showing
  // follow them (ApplyControlStates): texts stay exactly as the record has
  // them. Start-up, Read and Write end this way; so may anything that puts
  // new values into Config().
  void ShowPageValues();

  ConverterConfig& Config() { return m_config; }
  const CSerialComm& Port() const { return m_port; }
  CCORVANEDlg& DeviceBar() const { return *m_deviceBar; }
  CTranPage& TranPage() const { return *m_tranPage; }
  CSerialPage& SerialPage() const { return *m_serialPage; }
  CCanPage& CanPage() const { return *m_canPage; }
  QTabWidget& Tabs() const { return *m_tabs; }
  QPushButton& DefaultButton() const { return *m_buttons[0]; }
  QPushButton& ReadButton() const { return *m_buttons[1]; }
  QPushButton& WriteButton() const { return *m_buttons[2]; }

 protected:
  // Enter runs Default, Esc runs Read; neither closes the window.
  void keyPressEvent(QKeyEvent* event) override;
  void changeEvent(QEvent* event) override;
  // Closing the window closes the port. A close asked for while a command
  // runs, its result box included, waits for its end. With unwritten
  // changes a close asks once, in the build's language: Write (connected)
  // or Save… (not connected), Discard, or Cancel; the close goes on once
  // the changes are written or saved, or discarded. A stop signal ends the
  // program without a close, and so without asking.
  void closeEvent(QCloseEvent* event) override;

 private:
  enum class UndoKind { Read, Default, Open };
  // What the pages showed before a command that replaced them.
  struct PagesSnapshot {
    UndoKind kind;
    ConverterConfig values;
    std::array<ParameterPage::ControlStates, 3> states;
    QString fileName;
  };

  void InitDialog();
  void LayOut();
  // Conversion, Serial, CAN.
  std::array<ParameterPage*, 3> Pages() const;
  // Takes the values of the three pages; false when a number field failed
  // (its page has shown the integer prompt).
  bool TakePageValues();
  // The values the pages show, without any prompt; nullopt when a number
  // field holds no number.
  std::optional<ConverterConfig> PeekPageValues();
  void CreateFileCommands();
  bool FileCommandsAllowed() const;
  // Asks for a file in the last folder, and remembers the folder chosen.
  QString AskConfigPath(FileChoice choice);
  // Default, Read and Write as the connection and file editing allow.
  void UpdateCommandStates();
  // The pages after a Connect or Disconnect (the device bar's follower).
  void FollowConnection(bool connected);
  // Write and Save with their outcome, for the close question.
  bool Write();
  bool Save();
  void PushUndo(UndoKind kind);
  void UpdateUndoAction();
  // The pages' values as the new reference for unwritten changes.
  void SetBaseline(const ConverterConfig& values);
  void BaselineFromPages();
  // Compares the pages with the reference; the banner follows.
  void UpdateChangedState();
  void UpdateBannerStatus();
  // Asks what to do with unwritten changes before a close; true when the
  // close may go on.
  bool ResolveChangesBeforeClose();
  QString Caption() const;
  void Message(const QString& text);
  // Closes the port; an OS failure of the close is shown in a box.
  void ClosePort();
  // Runs an exchange on a copy of the record off the user-interface thread;
  // the copy replaces the record only when the exchange succeeded.
  bool RunExchange(const std::function<bool(ConfigProtocol&)>& exchange);
  // The tooltip of COM item n, which for the connected port also tells
  // whether its device has gone.
  QString PortToolTipFor(int comNumber) const;
  // A command from its start to the end of its result box, held for its
  // length: a close asked for meanwhile happens once the last one is over.
  class CommandScope {
   public:
    explicit CommandScope(CCORVANESheet& sheet);
    ~CommandScope();
    CommandScope(const CommandScope&) = delete;
    CommandScope& operator=(const CommandScope&) = delete;

   private:
    CCORVANESheet& m_sheet;
  };

  Build m_build;
  MessageBoxes& m_messages;
  ProfileStore& m_profile;
#ifndef _WIN32
  PortMapLookup m_portMap;
  PortDeviceMenu* m_deviceMenu = nullptr;
  PortMapWatcher* m_portMapWatcher = nullptr;
  DeviceRoots m_deviceRoots;
#endif
  ConverterConfig m_config;
  CSerialComm m_port;
  CCORVANEDlg* m_deviceBar = nullptr;
  CTranPage* m_tranPage = nullptr;
  CSerialPage* m_serialPage = nullptr;
  CCanPage* m_canPage = nullptr;
  QTabWidget* m_tabs = nullptr;
  // Default, Read, Write.
  std::array<QPushButton*, 3> m_buttons{};
  QAction* m_openAction = nullptr;
  QAction* m_saveAction = nullptr;
  QAction* m_undoAction = nullptr;
  std::vector<PagesSnapshot> m_undo;
  // What the pages held after the last Read, Write, Open or Save.
  ConverterConfig m_baseline;
  bool m_changed = false;
  // Change tracking waits while the window itself fills the pages.
  int m_trackingPaused = 0;
  // The file the pages were last opened from or saved to; empty after a
  // Read.
  QString m_fileName;
  // A file opened without a converter made the pages editable.
  bool m_editingOffline = false;
  bool m_askingBeforeClose = false;
  std::unique_ptr<FileDialogs> m_ownFileDialogs;
  FileDialogs* m_fileDialogs = nullptr;
  LastFolderStore m_lastFolder;
  bool m_busy = false;
  int m_commandDepth = 0;
  bool m_closeWaiting = false;
  std::unique_ptr<CloseRequestWatcher> m_closeWatcher;
};

}  // namespace corvane
