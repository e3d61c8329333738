// The program's main window: the device bar on top, the Conversion, Serial
// and CAN pages in tabs below it, and the Default, Read and Write buttons.
// It owns the serial channel and the configuration record that the pages
// and the device bar edit, and carries out the three commands.
#pragma once

#include <QWidget>
#include <array>
#include <functional>
#include <memory>

#include "converterconfig.h"
#include "filedialogs.h"
#include "lastfolderstore.h"
#include "serialcomm.h"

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
class MessageBoxes;
class ParameterPage;
class ProfileStore;

class CCORVANESheet : public QWidget {
  Q_OBJECT

 public:
  // Builds and initialises the window: device bar, tabs and buttons laid
  // out, pages and buttons disabled, the profile loaded into the controls.
  // `portMap` is consulted when a COM port name is translated.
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
  void OnDefault();
  void OnRead();
  void OnWrite();

  // Open configuration… (Ctrl+O) and Save configuration as… (Ctrl+S):
  // configuration files in the format of corvane-cli read and write. Both
  // run only while a port is open (the pages are enabled then) and no
  // other command runs; otherwise they do nothing. Both first take the
  // values from the pages, as Write does, and stop at a number field that
  // fails. Neither touches the converter or the profile.
  //
  // Open reads the file (asked for in a dialog unless `path` is given, as
  // for a dropped file) over the pages' values with corvane-cli write's
  // strictness: a refused file changes nothing and its problems are shown
  // in a box; an accepted one is shown on the pages (keys it does not
  // hold, DeviceType and ConfigPort keep their values), and its warnings,
  // if any, in a box after that.
  void OnOpenConfig(const QString& path = {});
  // Save asks for a file and writes the pages' values to it in one piece,
  // as corvane-cli read prints a converter's; a failure is shown in a box.
  void OnSaveConfig();
  // The dialogs that Open and Save ask with: the real ones until a test
  // gives its own, which must outlive the window.
  void SetFileDialogs(FileDialogs& dialogs) { m_fileDialogs = &dialogs; }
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
  // Closing the window closes the port. A close asked for while a command
  // runs, its result box included, waits for its end.
  void closeEvent(QCloseEvent* event) override;

 private:
  void InitDialog();
  void LayOut();
  // Takes the values of the three pages; false when a number field failed
  // (its page has shown the integer prompt).
  bool TakePageValues();
  void CreateFileCommands();
  bool FileCommandsAllowed() const;
  // Asks for a file in the last folder, and remembers the folder chosen.
  QString AskConfigPath(FileChoice choice);
  void SetCommandButtonsEnabled(bool enabled);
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
  PortMapLookup m_portMap;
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
  std::unique_ptr<FileDialogs> m_ownFileDialogs;
  FileDialogs* m_fileDialogs = nullptr;
  LastFolderStore m_lastFolder;
  bool m_busy = false;
  int m_commandDepth = 0;
  bool m_closeWaiting = false;
  std::unique_ptr<CloseRequestWatcher> m_closeWatcher;
};

}  // namespace corvane
