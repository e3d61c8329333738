// The program's main window: the device bar on top, the Conversion, Serial
// and CAN pages in tabs below it, and the Default, Read and Write buttons.
// It owns the serial channel and the configuration record that the pages
// and the device bar edit, and carries out the commands; the pages' undo,
// the unwritten-change mark, the file commands, the close question and the
// keeping of the open port are classes of their own that it holds.
#pragma once

#include <QWidget>
#include <array>
#include <functional>
#include <memory>

#include "configfilecommands.h"
#include "converterconfig.h"
#include "exchangeoutcome.h"
#include "pagesundo.h"
#include "portkeeper.h"
#include "sheetpages.h"

class QAction;
class QPushButton;
class QTabWidget;

namespace corvane {

class CCORVANEDlg;
class CloseQuestion;
class CloseRequestWatcher;
class ConfigProtocol;
class ExchangeProgress;
class CCanPage;
class CSerialPage;
class CTranPage;
class MessageBoxes;
class PortHangUpWatcher;
class ProfileStore;
class UnwrittenChanges;

class CCORVANESheet : public QWidget, private ConfigFileCommands::Window {
  Q_OBJECT

 public:
  // Builds and initialises the window: device bar, tabs and buttons laid
  // out, pages and buttons disabled, the profile loaded into the controls.
  // `portMap` is consulted when a COM port name is translated (Linux; on
  // Windows COMn is the system's own port).
  CCORVANESheet(Build build, MessageBoxes& messages, ProfileStore& profile,
                PortMapLookup portMap = {}, QWidget* parent = nullptr);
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
  static constexpr int kUndoLevels = PagesUndo::kLevels;
  QAction& UndoAction() const { return m_undo->Action(); }

  // Whether the pages differ from what they held after the last Read,
  // Write, Open or Save (at start-up: from the profile as shown). The
  // banner says so, and closing the window asks first.
  bool HasUnwrittenChanges() const;
  // The dialogs that Open and Save ask with: the real ones until a test
  // gives its own, which must outlive the window.
  void SetFileDialogs(FileDialogs& dialogs) { m_files->SetFileDialogs(dialogs); }
  QAction& OpenAction() const { return m_files->OpenAction(); }
  QAction& SaveAction() const { return m_files->SaveAction(); }

  // The keeping of the open port: on Linux the port map the COM list's
  // menu writes, and the stop signals' descriptor.
  PortKeeper& PortKeeping() const { return *m_portKeeper; }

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
  void InitDialog();
  void LayOut();
  SheetPages Pages() const;
  // Takes the values of the three pages; false when a number field failed
  // (its page has shown the integer prompt).
  bool TakePageValues();
  // The window's keys for Undo, Open and Save, and the banner's menu.
  void AddCommandActions();
  bool FileCommandsAllowed() const;
  // Default, Read and Write as the connection and file editing allow.
  void UpdateCommandStates();
  // Without a converter, makes the pages editable as they stand (Open and
  // Default); Read and Write then wait for Connect.
  void BeginOfflineEditing();
  // The pages after a Connect or Disconnect (the device bar's follower).
  void FollowConnection(bool connected);
  // Write and Save with their outcome, for the close question.
  bool Write();
  bool Save();
  void UpdateBannerStatus();
  QString Caption() const;
  void Message(const QString& text);
  // Closes the port; an OS failure of the close is shown in a box.
  void ClosePort();
  // Runs an exchange on a copy of the record off the user-interface thread;
  // the copy replaces the record only when the exchange succeeded.
  // The banner tells each attempt while it runs.
  ExchangeResult RunExchange(const std::function<ExchangeResult(ConfigProtocol&)>& exchange);
  // The open port and the model, as an exchange's result names them.
  ExchangePlace CurrentPlace() const;

  // What the file commands ask of the window.
  bool ConverterConnected() const override;
  void ShowOpenedValues() override;
  void TakeDeviceShown(ConverterConfig& record) const override;
  void FileChanged() override;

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
  ConverterConfig m_config;
  CSerialComm m_port;
  CCORVANEDlg* m_deviceBar = nullptr;
  CTranPage* m_tranPage = nullptr;
  CSerialPage* m_serialPage = nullptr;
  CCanPage* m_canPage = nullptr;
  QTabWidget* m_tabs = nullptr;
  // Default, Read, Write.
  std::array<QPushButton*, 3> m_buttons{};
  // Made once the pages are there; gone before the record and the port.
  std::unique_ptr<PortKeeper> m_portKeeper;
  std::unique_ptr<PagesUndo> m_undo;
  std::unique_ptr<UnwrittenChanges> m_changes;
  std::unique_ptr<ConfigFileCommands> m_files;
  std::unique_ptr<CloseQuestion> m_closeQuestion;
  // A file opened without a converter made the pages editable.
  bool m_editingOffline = false;
  bool m_busy = false;
  int m_commandDepth = 0;
  bool m_closeWaiting = false;
  std::unique_ptr<CloseRequestWatcher> m_closeWatcher;
  ExchangeProgress* m_progress = nullptr;
#ifndef _WIN32
  PortHangUpWatcher* m_hangUpWatcher = nullptr;
  // The device of the open port has gone: disconnects, and says which
  // device went away unless a result box has just said so.
  void OnPortGone(bool said);
#endif
};

}  // namespace corvane
