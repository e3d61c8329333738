// Open configuration… and Save configuration as… on a real desktop: Ctrl+O
// and Ctrl+S typed with the focus in a page control, the real file dialog
// answered by typing into it, the real refusal box answered with Return,
// the banner's context menu, and the window manager's close while the
// file dialog is up.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QFileDialog>
#include <QLabel>
#include <QMenu>

#include "desktoptesting.h"

namespace corvane::test {
namespace {

using namespace std::chrono_literals;

// Works the first real file dialog that gets the focus from within its own
// event loop, as a user would: types `path` into its name field, closes a
// completion list that the typing opened, and presses Return, again should
// a completion list that opened late have taken the first one. With an
// empty path it presses Escape instead. Before that, `whileUp` runs once
// the dialog has the focus, and the dialog stays up until it returns true.
class FileDialogHand {
 public:
  explicit FileDialogHand(QString path, std::function<bool()> whileUp = {})
      : m_path(std::move(path)), m_whileUp(std::move(whileUp)) {
    m_poll.setInterval(100);
    QObject::connect(&m_poll, &QTimer::timeout, [this] { Step(); });
    m_poll.start();
  }

  bool Seen() const { return m_seen; }
  QString Title() const { return m_title; }

 private:
  void Step() {
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    if (!dialog || !dialog->isActiveWindow()) return;
    if (m_done) {
      // The dialog is still up after its Return: the key went elsewhere.
      if (!m_path.isEmpty() && Clock::now() - m_returnedAt > 1500ms) {
        if (QApplication::activePopupWidget()) Desktop().Key("Escape");
        m_returnedAt = Clock::now();
        Desktop().Key("Return");
      }
      return;
    }
    if (!m_seen) {
      m_seen = true;
      m_title = dialog->windowTitle();
    }
    if (m_whileUp && !m_whileUp()) return;
    if (m_path.isEmpty()) {
      m_done = true;
      Desktop().Key("Escape");
    } else if (!m_typed) {
      m_typed = true;
      Desktop().Key("ctrl+a");
      Desktop().Run({"xdotool", "type", "--delay", "5", m_path.toStdString()});
    } else if (QApplication::activePopupWidget()) {
      Desktop().Key("Escape");  // the completion list, not the dialog
    } else {
      m_done = true;
      m_returnedAt = Clock::now();
      Desktop().Key("Return");
    }
  }

  QString m_path;
  std::function<bool()> m_whileUp;
  QTimer m_poll;
  bool m_seen = false;
  bool m_typed = false;
  bool m_done = false;
  Clock::time_point m_returnedAt;
  QString m_title;
};

class FileCommandsTest : public DesktopWindowTest {
 protected:
  // Connected to a converter, its values read, the focus in the CAN page's
  // identifier field by a real click.
  void ConnectWithFocusInAPage(Build build) {
    ConnectAndRead(build);
    answered.shown.clear();
    sheet->Tabs().setCurrentIndex(2);
    ClickOn(Field(sheet->CanPage(), "idEdit"));
    ASSERT_TRUE(
        WaitFor([&] { return QApplication::focusWidget() == &Field(sheet->CanPage(), "idEdit"); }));
  }

  QString Plant(const char* name, const QByteArray& contents) const {
    const QString path = dir.filePath(QLatin1String(name));
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly) && file.write(contents) == contents.size());
    return path;
  }

  QtFileDialogs realDialogs;
};

class FileCommandsByBuild : public FileCommandsTest, public testing::WithParamInterface<Build> {};

TEST_P(FileCommandsByBuild, KeysFromAPageControlSaveAndOpenWithRealDialogsAndBoxes) {
  const Build build = GetParam();
  fileSeam = &realDialogs;
  ConnectWithFocusInAPage(build);
  const ConverterConfig before = Shown();

  const QString saved = dir.filePath(QStringLiteral("site-from-window.ini"));
  {
    FileDialogHand hand(saved);
    Keys("ctrl+s");
    ASSERT_TRUE(WaitFor([&] { return QFileInfo::exists(saved); })) << "nothing saved";
    EXPECT_EQ(hand.Title(), build == Build::English ? QStringLiteral("Save configuration as")
                                                    : QStringLiteral("配置另存为"));
  }
  QFile file(saved);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_TRUE(file.readAll().contains("\nCanID=00 00 01 23\nCanAcptCode="));

  const QString bad = Plant("bad.ini", "[CORVANE]\nTranSpace=3\nCanFilterMode=0\n");
  ASSERT_TRUE(WaitFor([&] { return sheet->isActiveWindow(); }));
  Field(sheet->CanPage(), "idEdit").setFocus(Qt::OtherFocusReason);
  {
    FileDialogHand hand(bad);
    Keys("ctrl+o");
    ASSERT_TRUE(WaitFor([&] { return answered.shown.size() == 1; })) << "no refusal box";
    EXPECT_EQ(hand.Title(), build == Build::English ? QStringLiteral("Open configuration")
                                                    : QStringLiteral("打开配置"));
  }
  const AnsweredBoxes::Box& box = answered.shown[0];
  EXPECT_TRUE(box.modal);
  if (build == Build::English) {
    EXPECT_EQ(box.caption, QStringLiteral("Configration"));
    EXPECT_EQ(box.text.toStdString(), ("The file was not opened; the pages keep their values.\n" +
                                       bad + ":3: unknown key CanFilterMode; expected CanFiterMode")
                                          .toStdString());
  } else {
    EXPECT_EQ(box.caption, QStringLiteral("配置"));
    EXPECT_EQ(box.text.toStdString(),
              (QStringLiteral("文件未打开，各页保留原来的值。\n") + bad +
               QStringLiteral(" 第 3 行：未知的键 CanFilterMode；应为 CanFiterMode"))
                  .toStdString());
  }
  // The box answered, the window has the focus again and changed nothing.
  EXPECT_TRUE(
      WaitFor([&] { return sheet->isActiveWindow() && !QApplication::activeModalWidget(); }));
  EXPECT_EQ(Shown(), before);
  EXPECT_EQ(Requests(kWriteRequestTrace), 0);
  EXPECT_EQ(box.icon, QMessageBox::NoIcon);

  // A file that opens with warnings: the box after it warns, with the
  // build's caption.
  const QString doubtful = Plant("doubtful.ini", "[CORVANE]\nTranSpace=300\n");
  {
    FileDialogHand hand(doubtful);
    Keys("ctrl+o");
    ASSERT_TRUE(WaitFor([&] { return answered.shown.size() == 2; })) << "no warnings box";
  }
  const AnsweredBoxes::Box& warnings = answered.shown[1];
  EXPECT_TRUE(warnings.modal);
  EXPECT_EQ(warnings.icon, QMessageBox::Warning);
  EXPECT_EQ(warnings.caption,
            build == Build::English ? QStringLiteral("Configration") : QStringLiteral("配置"));
  EXPECT_TRUE(warnings.text.contains(doubtful) && warnings.text.contains("TranSpace=300"))
      << warnings.text.toStdString();
  EXPECT_TRUE(
      WaitFor([&] { return sheet->isActiveWindow() && !QApplication::activeModalWidget(); }));
}

INSTANTIATE_TEST_SUITE_P(Builds, FileCommandsByBuild,
                         testing::Values(Build::English, Build::Chinese), BuildName);

// A right-click on the banner offers Undo and both file commands with
// their keys; the menu's own letters pick them.
TEST_F(FileCommandsTest, BannerMenuOffersBothCommandsWithTheirKeys) {
  ConnectWithFocusInAPage(Build::English);
  QLabel& banner = sheet->DeviceBar().Banner();
  EXPECT_TRUE(banner.toolTip().contains(QStringLiteral("Open configuration… (Ctrl+O)")))
      << banner.toolTip().toStdString();
  EXPECT_TRUE(banner.toolTip().contains(QStringLiteral("Save configuration as… (Ctrl+S)")));
  const QString saved = dir.filePath(QStringLiteral("from-menu.ini"));
  const QString bad = Plant("bad.ini", "[CORVANE]\nTranMode=1\nTranSpace=x\n");
  fileDialogs.answers = {saved, bad};

  // QMenu::exec runs its own event loop until the menu closes, so the menu
  // is read and answered from a timer inside that loop.
  QStringList entries;
  auto pickFromMenu = [&](const char* key) {
    bool picked = false;
    QTimer poll;
    poll.setInterval(100);
    QObject::connect(&poll, &QTimer::timeout, [&] {
      auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
      if (picked || !menu) return;
      picked = true;
      entries.clear();
      for (const QAction* action : menu->actions()) {
        if (action->isSeparator()) continue;
        entries << action->text() + QLatin1Char('\t') + action->shortcut().toString() +
                       (action->isEnabled() ? QString() : QStringLiteral(" (greyed)"));
        EXPECT_TRUE(action->isShortcutVisibleInContextMenu());
      }
      EXPECT_TRUE(Desktop().Key(key));
    });
    poll.start();
    const QPoint at = banner.mapToGlobal(QPoint(30, 30));
    EXPECT_TRUE(Desktop().Click(at.x(), at.y(), 3));
    EXPECT_TRUE(WaitFor([&] { return picked; })) << "no menu";
  };
  // The values were read once: that Read can be undone.
  const QStringList expected{QStringLiteral("&Undo Read\tCtrl+Z"),
                             QStringLiteral("&Open configuration…\tCtrl+O"),
                             QStringLiteral("Save configuration &as…\tCtrl+S")};
  pickFromMenu("a");
  EXPECT_EQ(entries, expected);
  ASSERT_TRUE(WaitFor([&] { return QFileInfo::exists(saved); }));

  pickFromMenu("o");
  EXPECT_EQ(entries, expected);
  ASSERT_TRUE(WaitFor([&] { return answered.shown.size() == 1; }));
  EXPECT_EQ(answered.shown[0].text.toStdString(),
            ("The file was not opened; the pages keep their values.\n" + bad +
             ":3: TranSpace is not an integer: x; expected a decimal number such as 2")
                .toStdString());
  EXPECT_EQ(fileDialogs.asked.size(), 2u);
}

// The window manager's close of the window while the file dialog is up
// waits for the dialog, as it waits for a command's box.
TEST_F(FileCommandsTest, CloseAskedForWhileTheFileDialogIsUpHappensAfterIt) {
  fileSeam = &realDialogs;
  ConnectWithFocusInAPage(Build::English);
  bool asked = false;
  bool visibleAfterAsking = false;
  Clock::time_point askedAt;
  FileDialogHand hand({}, [&] {
    if (!asked) {
      asked = true;
      askedAt = Clock::now();
      Desktop().CloseByWindowManager(static_cast<X11Session::WindowId>(sheet->winId()));
      return false;
    }
    // Time for the window manager and the window to act on the close.
    if (Clock::now() - askedAt < 1500ms) return false;
    visibleAfterAsking = sheet->isVisible();
    return true;
  });
  Keys("ctrl+o");
  ASSERT_TRUE(WaitFor([&] { return !sheet->isVisible(); })) << "the close was lost";
  EXPECT_TRUE(hand.Seen());
  EXPECT_TRUE(visibleAfterAsking) << "the window closed under its dialog";
  EXPECT_FALSE(sheet->Port().IsOpen());
}

// A FIFO chosen in the real dialog with Ctrl+O: refused in a real modal
// box at once, the window never waiting for a writer; afterwards it takes
// keys and the window manager's close as before.
TEST_F(FileCommandsTest, AFifoChosenWithCtrlOIsRefusedAndTheWindowStaysResponsive) {
  fileSeam = &realDialogs;
  ConnectWithFocusInAPage(Build::English);
  QDir().mkpath(dir.path());
  const QString fifo = dir.filePath(QStringLiteral("pipe.ini"));
  ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
  {
    FileDialogHand hand(fifo);
    Keys("ctrl+o");
    ASSERT_TRUE(WaitFor([&] { return answered.shown.size() == 1; }, 60s)) << "no refusal box";
  }
  EXPECT_TRUE(answered.shown[0].modal);
  EXPECT_EQ(answered.shown[0].text.toStdString(),
            ("The file was not opened; the pages keep their values.\n" + fifo +
             ": is a FIFO, not a regular file; expected a configuration file")
                .toStdString());
  ASSERT_TRUE(WaitFor([&] { return sheet->isActiveWindow(); }));
  ASSERT_TRUE(Desktop().CloseByWindowManager(static_cast<X11Session::WindowId>(sheet->winId())));
  ASSERT_TRUE(WaitFor([&] { return !sheet->isVisible(); })) << "the close was lost";
  EXPECT_FALSE(sheet->Port().IsOpen());
}

}  // namespace
}  // namespace corvane::test
