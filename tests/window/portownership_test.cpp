// The window and ports that are not simply there: one another program
// holds, one that cannot be opened for each reason there is, and an adapter
// pulled out while connected and plugged back in behind the same COM name.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QTest>
#include <filesystem>

#include "backgroundprocess.h"
#include "deviceholders.h"
#include "lockreaders.h"
#include "openfailuretext.h"
#include "portlock.h"
#include "portstate.h"
#include "processcpu.h"
#include "tempdir.h"
#include "waituntil.h"
#include "windowtesting.h"

namespace corvane {
namespace {

namespace fs = std::filesystem;
using test::LockPathOf;
using test::ProcessCpuMs;
using test::SimProcess;

// Fixture for the port tests below; beyond the shared window fixture it only adds a way to read
// the tool tip that the device bar keeps for one COM entry.
class PortOwnershipTest : public test::WindowFixture {
 protected:
  // COM numbers start at 1 and the port list at index 0, so COM1 reads the tool tip stored as item
  // data at index 0 and COM3 the one at index 2.
  QString ComToolTip(int comNumber) const {
    return sheet->DeviceBar().PortList().itemData(comNumber - 1, Qt::ToolTipRole).toString();
  }
};

// A port held by a channel in this same process is refused, and the box names the holder, its PID
// and its lock file, with the wording of whichever build the window was opened in.
TEST_F(PortOwnershipTest, BusyPortBoxNamesTheHolderInTheBuildsLanguage) {
  StartConverter({});
  const std::string port = sim.PtyPath();
  // Another channel in this very process: its lock file names this process.
  CSerialComm holder;
  // The holder opens the simulator's pseudo-terminal first, so it owns the lock file that the
  // window's Connect later finds.
  ASSERT_TRUE(holder.Open(port));
  // The holder lives in this process, so the expected text names this process's own command and
  // PID rather than some other program.
  const QString me = QString::fromStdString(ProcessCommand(::getpid()));
  const QString pid = QString::number(::getpid());
  const QString lock = QString::fromStdString(LockPathOf(port));
  const QString device = QString::fromStdString(port);

  // One expected box text per build; all four placeholders are filled from the same device,
  // command, PID and lock path.
  struct Case {
    Build build;
    QString text;
  };
  const std::vector<Case> cases = {
      {Build::English, QStringLiteral("Invalid serial port!\n%1 is busy: another program has it "
                                      "open (%2, PID %3, lock file %4). Close that program, then "
                                      "connect again.")
                           .arg(device, me, pid, lock)},
      {Build::Chinese,
       QStringLiteral("当前串口不可用！\n%1 正被占用：%2（PID %3）已打开它（锁文件 %4）。"
                      "请关闭该程序后重新连接。")
           .arg(device, me, pid, lock)},
  };
  // Each case opens a fresh window in its build and clears the recorded boxes first, so exactly
  // one box, the refusal, is checked per build.
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.build));
    boxes.texts.clear();
    Open(c.build);
    Connect();
    EXPECT_FALSE(sheet->Port().IsOpen());
    ASSERT_EQ(boxes.texts.size(), 1u);
    EXPECT_EQ(boxes.texts[0].toStdString(), c.text.toStdString());
  }
  // Two refused connects must leave the holder's channel open: the refusal may report the holder
  // but not close or take the port.
  EXPECT_TRUE(holder.IsOpen()) << "the refusal took nothing from the holder";
}

// Every cause in both languages, from the facts as the diagnosis gives
// them: root, which runs the tests, is refused nothing for permissions.
TEST(OpenFailureText, EachCauseSaysWhatToDo) {
  // The base failure is a character device, crw-rw---- owned by root:dialout; each case copies it
  // and changes only its cause and the few facts that cause reads.
  OpenFailure base;
  base.device = "/dev/ttyUSB0";
  base.facts.status.exists = true;
  base.facts.status.isCharDevice = true;
  base.facts.status.groupName = "dialout";
  base.facts.status.ownerName = "root";
  // S_IFCHR with 0660 is what the permission texts spell as "crw-rw---- root:dialout".
  base.facts.status.mode = S_IFCHR | 0660;
  // Builds one case: a copy of the base, the given cause, then the lambda's edits applied to that
  // copy only, so cases never leak into one another.
  auto with = [&](OpenFailureCause cause, auto change) {
    OpenFailure f = base;
    f.cause = cause;
    change(f);
    return f;
  };
  // For causes whose text needs nothing beyond the base facts.
  auto same = [](OpenFailure&) {};
  // Permission cases differ only in which PermissionCase the diagnosis picked.
  auto permission = [&](PermissionCase p) {
    return with(OpenFailureCause::Permission, [p](OpenFailure& f) { f.permission = p; });
  };
  // The probe's PID equals the holder PID in the ModemManager case, so the advice names the same
  // process as the holder list.
  ModemManagerProbe probe;
  probe.pid = 812;
  struct Case {
    OpenFailure failure;
    const char* english;
    const char* chinese;
  };
  const std::vector<Case> cases = {
      {with(OpenFailureCause::Busy, same),
       "/dev/ttyUSB0 is busy: another program has it open. Close that program, then connect "
       "again.",
       "/dev/ttyUSB0 正被占用：另一个程序已打开它。请关闭该程序后重新连接。"},
      {with(OpenFailureCause::Busy,
            [](OpenFailure& f) {
              // With two holders the English text joins them with "; " and the Chinese with "、",
              // in the order given.
              f.busy.holders = {{4242, "minicom"}, {4250, "picocom"}};
            }),
       "/dev/ttyUSB0 is busy: another program has it open (minicom, PID 4242; picocom, PID "
       "4250). Close that program, then connect again.",
       "/dev/ttyUSB0 正被占用：minicom（PID 4242）、picocom（PID 4250）已打开它。"
       "请关闭该程序后重新连接。"},
      {with(OpenFailureCause::Busy,
            [](OpenFailure& f) {
              f.busy.lockFile = "/var/lock/LCK..ttyUSB0";
              // EACCES shows up in the English text as the system's "Permission denied", next to
              // the lock owner's name.
              f.busy.lockReadError = EACCES;
              f.busy.lockOwner = "alice";
            }),
       "/dev/ttyUSB0 is busy: its lock file /var/lock/LCK..ttyUSB0 (owner alice) cannot be read "
       "(Permission denied); if no program uses the port, remove it with 'sudo rm "
       "/var/lock/LCK..ttyUSB0'.",
       "/dev/ttyUSB0 正被占用：无法读取其锁文件 /var/lock/LCK..ttyUSB0（所有者 alice）。"
       "如果没有程序在使用该串口，请删除该文件（sudo rm /var/lock/LCK..ttyUSB0）。"},
      {with(OpenFailureCause::Busy,
            [](OpenFailure& f) {
              f.busy.lockFile = "/var/lock/LCK..ttyUSB0";
              // A stale lock whose owner is another user: the text asks for removal with sudo
              // instead of just retrying.
              f.busy.staleLock = true;
              f.busy.lockOwner = "alice";
            }),
       "/dev/ttyUSB0 is busy: its lock file /var/lock/LCK..ttyUSB0 is left over (it names no "
       "running program), but only its owner alice may remove it; remove it with 'sudo rm "
       "/var/lock/LCK..ttyUSB0' and try again.",
       "/dev/ttyUSB0 正被占用：其锁文件 /var/lock/LCK..ttyUSB0 "
       "是遗留文件（其中记录的程序已不在运行），"
       "但只有其所有者 alice 可以删除它。请删除该文件（sudo rm "
       "/var/lock/LCK..ttyUSB0）后重新连接。"},
      {with(OpenFailureCause::Busy,
            [](OpenFailure& f) {
              f.busy.lockFile = "/var/lock/LCK..ttyUSB0";
              // A lock that names no program yet; the English text states the 2 s age after which
              // such a lock counts as left over.
              f.busy.lockNamesNobodyYet = true;
            }),
       "/dev/ttyUSB0 is busy: its lock file /var/lock/LCK..ttyUSB0 names no program yet \u2014 "
       "another program may be taking the port this moment; try again in a few seconds (a lock "
       "file that names no program is taken as left over once it is 2 s old).",
       "/dev/ttyUSB0 正被占用：其锁文件 /var/lock/LCK..ttyUSB0 尚未记录任何程序："
       "可能有其他程序此刻正在占用该串口。请过几秒钟再试。"},
      {with(OpenFailureCause::Busy, [](OpenFailure& f) { f.busy.exclusiveMark = true; }),
       "/dev/ttyUSB0 is busy: it is marked for exclusive use (TIOCEXCL) and no program you can "
       "see has it open \u2014 another user's program may hold it, or a program killed while it "
       "held the port left the mark behind (a pseudo-terminal keeps it until the program that "
       "made the terminal ends: restart that program); 'sudo corvane-cli read --port "
       "/dev/ttyUSB0' names the holder, or takes a left-over mark back.",
       "/dev/ttyUSB0 正被占用：它被标记为独占使用，但您能看到的程序中没有一个打开了它。"
       "可能是其他用户的程序占用着它，也可能是某个程序在占用串口时被强行终止而留下了该标记"
       "（伪终端会一直保留该标记，直到创建该终端的程序结束：请重新启动那个程序）。"
       "运行 sudo corvane-cli read --port /dev/ttyUSB0 可显示占用者，或收回遗留的标记。"},
      {with(OpenFailureCause::Busy,
            [](OpenFailure& f) {
              // Once a holder is known, the exclusive mark's long explanation is dropped and the
              // plain holder text is used.
              f.busy.exclusiveMark = true;
              f.busy.holders = {{4242, "minicom"}};
            }),
       "/dev/ttyUSB0 is busy: another program has it open (minicom, PID 4242). Close that "
       "program, then connect again.",
       "/dev/ttyUSB0 正被占用：minicom（PID 4242）已打开它。请关闭该程序后重新连接。"},
      {with(OpenFailureCause::Busy,
            [&](OpenFailure& f) {
              // The holder is ModemManager and the probe saw it running, so the udev advice is
              // appended after the usual holder text.
              f.busy.holders = {{812, "ModemManager"}};
              f.modemManager = probe;
            }),
       "/dev/ttyUSB0 is busy: another program has it open (ModemManager, PID 812). Close that "
       "program, then connect again. ModemManager (PID 812) runs and may be probing this "
       "adapter: a udev rule with ENV{ID_MM_DEVICE_IGNORE}=\"1\" makes it leave it alone "
       "('corvane-cli ports' shows the rule).",
       "/dev/ttyUSB0 正被占用：ModemManager（PID 812）已打开它。请关闭该程序后重新连接。 "
       "ModemManager 正在运行，可能正在探测此适配器：添加含 ENV{ID_MM_DEVICE_IGNORE}=\"1\" 的 "
       "udev 规则可使其不再访问该适配器（corvane-cli ports 会显示该规则）。"},
      {permission(PermissionCase::JoinGroup),
       "/dev/ttyUSB0: permission denied \u2014 add your user to the 'dialout' group (sudo usermod "
       "-aG dialout $USER) and log in again.",
       "/dev/ttyUSB0：权限不足。请将您的用户加入“dialout”组（sudo usermod -aG dialout $USER）"
       "并重新登录。"},
      {permission(PermissionCase::LogInAgain),
       "/dev/ttyUSB0: permission denied \u2014 your account is in the 'dialout' group, but this "
       "login session began before that: log in again.",
       "/dev/ttyUSB0：权限不足。您的帐户在本次登录之后才加入“dialout”组：请重新登录。"},
      {permission(PermissionCase::RefusedInGroup),
       "/dev/ttyUSB0: permission denied although you are in its group 'dialout' (crw-rw---- "
       "root:dialout).",
       "/dev/ttyUSB0：权限不足，尽管您已在其所属的“dialout”组中。"},
      {permission(PermissionCase::OwnerOnly),
       "/dev/ttyUSB0: permission denied \u2014 only root may open it (crw-rw---- root:dialout); "
       "a udev rule can open it to a group such as 'dialout'.",
       "/dev/ttyUSB0：权限不足：只有 root 可以打开它。可用 udev 规则将访问权限授予某个组"
       "（如 dialout）。"},
      {permission(PermissionCase::PathRefused), "/dev/ttyUSB0: permission denied.",
       "/dev/ttyUSB0：权限不足。"},
      {with(OpenFailureCause::Missing, [](OpenFailure& f) { f.osError = ENOENT; }),
       "/dev/ttyUSB0: No such file or directory \u2014 no such device (is the adapter plugged "
       "in?).",
       "/dev/ttyUSB0：设备不存在。适配器是否已插好？"},
      {with(OpenFailureCause::NoPort, same), "No port is selected: the ports are COM1 to COM8.",
       "未选择串口：可用串口为 COM1 至 COM8。"},
      {with(OpenFailureCause::NoUart, [](OpenFailure& f) { f.osError = EIO; }),
       "/dev/ttyUSB0: Input/output error \u2014 no UART behind this port (the kernel makes ttyS0 "
       "to ttyS31 whether or not there is one). Choose another COM port, or map it to your "
       "adapter with corvane-cli map.",
       "/dev/ttyUSB0：此名称后面没有串口硬件。请选择其他串口号，或用 corvane-cli map "
       "将其映射到您的适配器。"},
      {with(OpenFailureCause::NotAnswering, [](OpenFailure& f) { f.osError = EIO; }),
       "/dev/ttyUSB0: Input/output error \u2014 the device does not answer (unplugged?).",
       "/dev/ttyUSB0 没有响应。适配器是否已插好？"},
      {with(OpenFailureCause::NotADevice,
            [](OpenFailure& f) {
              // A regular file (S_IFREG, 0644) at the device path, which gets its own cause and
              // advice rather than the generic ENOTTY text.
              f.osError = ENOTTY;
              f.facts.status.isCharDevice = false;
              f.facts.status.mode = S_IFREG | 0644;
            }),
       "/dev/ttyUSB0: not a serial device but a regular file \u2014 perhaps something wrote to it "
       "while no adapter was plugged in; remove it and plug the adapter in again.",
       "/dev/ttyUSB0 不是串口设备，而是一个文件。请删除它并重新插入适配器。"},
      {with(OpenFailureCause::NotSerial, [](OpenFailure& f) { f.osError = ENOTTY; }),
       "/dev/ttyUSB0: not a serial port (Inappropriate ioctl for device).",
       "/dev/ttyUSB0 不是串口设备。"},
      {with(OpenFailureCause::CurrentTerminal, [](OpenFailure& f) { f.device = "/dev/tty"; }),
       "/dev/tty: not a serial port but the terminal of whichever program opens it. Map the "
       "COM port to the converter's serial device.",
       "/dev/tty 不是串口，而是打开它的程序自己的终端。请将该串口号映射到转换器的串口设备。"},
      {with(OpenFailureCause::OwnTerminal, [](OpenFailure& f) { f.device = "/dev/pts/3"; }),
       "/dev/pts/3: the terminal CORVANE runs in, not a converter's serial port. Map the COM "
       "port to the converter's serial device.",
       "/dev/pts/3 "
       "是本程序运行所在的终端，而不是转换器的串口。请将该串口号映射到转换器的串口设备。"},
      {with(OpenFailureCause::PtyMultiplexer, [](OpenFailure& f) { f.device = "/dev/ptmx"; }),
       "/dev/ptmx: not a serial port but the pseudo-terminal multiplexer, which makes a new "
       "pseudo-terminal on every open \u2014 a simulator's port is the /dev/pts/N it prints.",
       "/dev/ptmx 不是串口：每次打开它都会新建一个伪终端。模拟器的串口是它打印出的 /dev/pts/N。"},
      {with(OpenFailureCause::Other, [](OpenFailure& f) { f.osError = EINVAL; }),
       "/dev/ttyUSB0: Invalid argument", "/dev/ttyUSB0：Invalid argument"},
  };
  // English texts first; the Chinese catalogue is active only while `chinese` is in scope, which
  // covers the second loop alone.
  for (const Case& c : cases) EXPECT_EQ(OpenFailureText(c.failure).toStdString(), c.english);
  const test::ScopedChineseCatalogue chinese;
  for (const Case& c : cases) EXPECT_EQ(OpenFailureText(c.failure).toStdString(), c.chinese);
}

// The adapter of a connected port is pulled out during a Read and plugged
// back in: a new simulator behind the same stable name, as udev re-points
// /dev/serial/by-id when the adapter comes back.
TEST_F(PortOwnershipTest, AdapterPulledWhileConnectedAndPluggedBackIn) {
  // A temporary directory that stands in for /dev/serial/by-id, holding the stable name as a link
  // to the simulator's terminal.
  test::TempDir byId;
  // The simulator is started with a vanish option so its device disappears in the middle of the
  // Read below.
  StartConverter({"--vanish-after", "10"});
  // COM1 must resolve through the port map set below, not through the environment variable that
  // points it straight at the terminal.
  qunsetenv("CORVANE_COM1");
  // Link returns the link's path; that path, not the pseudo-terminal, is what COM1 is mapped to.
  const std::string stableName = byId.Link("usb-TORVIK_A-if00-port0", sim.PtyPath());
  ASSERT_TRUE(portMap.Set(1, stableName));
  Open(Build::English, /*withPortMap=*/true);
  Connect();
  ASSERT_TRUE(sheet->Port().IsOpen());
  // The lock file is named after the device behind the link, so its path comes from the terminal's
  // own path.
  const std::string lock = LockPathOf(sim.PtyPath());
  EXPECT_TRUE(fs::exists(lock));

  // Both wall time and process CPU time are measured around the Read, to show that it ends quickly
  // and does not busy-wait.
  const double cpuBefore = ProcessCpuMs();
  const auto start = test::Clock::now();
  Click(sheet->ReadButton());
  const auto took = test::Clock::now() - start;
  ASSERT_EQ(boxes.texts.size(), 1u);
  EXPECT_EQ(boxes.texts[0], QStringLiteral("Communication Error!"));
  // Four attempts of up to one second each are its bound; a gone device
  // ends each at once, and nothing spins.
  EXPECT_LT(took, std::chrono::milliseconds(4500));
  // Less than 500 ms of CPU over the whole failed Read shows the retries wait rather than spin.
  EXPECT_LT(ProcessCpuMs() - cpuBefore, 500.0);
  EXPECT_TRUE(sheet->Port().DeviceGone());
  // Both the COM1 entry's own tool tip and the list's tool tip must report the loss.
  EXPECT_TRUE(ComToolTip(1).contains(QStringLiteral("gone while connected")))
      << ComToolTip(1).toStdString();
  EXPECT_TRUE(sheet->DeviceBar().PortList().toolTip().contains(QStringLiteral("gone")));

  // udev removes the stable name of an adapter that has gone. Then
  // Disconnect: the window is as after any disconnect, the lock is gone.
  fs::remove(stableName);
  // Connect toggles, so here it disconnects; it must work even though the device behind the port
  // is already gone.
  Connect();
  EXPECT_FALSE(sheet->Port().IsOpen());
  EXPECT_EQ(sheet->DeviceBar().ConnectButton().text(), QStringLiteral("&Connect"));
  EXPECT_TRUE(sheet->DeviceBar().PortList().isEnabled());
  // Disconnect removes the lock file even though the device it guarded has vanished.
  EXPECT_FALSE(fs::exists(lock));
  // With the stable link removed, COM1's entry now reads as not present rather than gone.
  EXPECT_TRUE(ComToolTip(1).endsWith(QStringLiteral(" - not present")))
      << ComToolTip(1).toStdString();

  // Plugged back in: same stable name, new device behind it.
  SimProcess replugged;
  // A second simulator stands for the replugged adapter; the first one's process is left as it
  // was.
  StartConverter({}, replugged);
  // Starting a converter sets the variable again, so it is unset again to keep COM1 on the port
  // map.
  qunsetenv("CORVANE_COM1");
  // The same stable name now points at the new terminal, as udev would re-point it.
  byId.Link("usb-TORVIK_A-if00-port0", replugged.PtyPath());
  boxes.texts.clear();
  Connect();
  ASSERT_TRUE(sheet->Port().IsOpen()) << (boxes.texts.empty() ? "" : boxes.texts[0].toStdString());
  // The port keeps the stable name as its path, not the new pseudo-terminal behind it.
  EXPECT_EQ(sheet->Port().DevicePath(), stableName);
  Click(sheet->ReadButton());
  ASSERT_EQ(boxes.texts.size(), 1u);
  EXPECT_EQ(boxes.texts[0], QStringLiteral("Read Configration Successfully!"));
  // A successful exchange on the replugged device clears both the "gone" and the "not present"
  // notes from COM1.
  EXPECT_FALSE(ComToolTip(1).contains(QStringLiteral("gone")));
  EXPECT_FALSE(ComToolTip(1).contains(QStringLiteral("not present")));
}

// Connected for longer than age-going readers (Qt) honour an untouched
// lock: the window keeps the lock fresh from its event loop while nothing
// is exchanged.
TEST_F(PortOwnershipTest, AConnectedWindowKeepsItsLockFresh) {
  // A connected window keeps its lock fresh while idle, so lock readers that judge by age still
  // honour it.
  StartConverter({});
  Open(Build::English);
  Connect();
  ASSERT_TRUE(sheet->Port().IsOpen());
  const std::string lock = LockPathOf(sim.PtyPath());
  // Precondition: a freshly made lock passes Qt's rule, so the failure after backdating comes from
  // its age alone.
  ASSERT_TRUE(test::QtRuleHonours(lock));
  // As if the window had stood connected for 31 s without anyone touching
  // the lock.
  ASSERT_TRUE(test::Backdate(lock, std::chrono::seconds(31)));
  ASSERT_FALSE(test::QtRuleHonours(lock));
  // The refresh comes from the window's event loop, so the wait pumps events every 50 ms; without
  // that the lock would stay old.
  EXPECT_TRUE(test::WaitUntil([&] { return test::QtRuleHonours(lock); }, std::chrono::seconds(10),
                              [] { QTest::qWait(50); }));
  // The refreshed lock must also satisfy the other reader's rule.
  EXPECT_TRUE(test::HdbReaderHonours(lock));
  // Disconnecting removes the lock that was being refreshed.
  Connect();
  EXPECT_FALSE(fs::exists(lock));
}

// pyserial opened beside the window (root opens past the exclusive mark)
// reads the converter's replies away and leaves the terminal with a
// wake-up count of zero. The exchange fails for want of an answer; the
// adapter has not gone, and the COM list does not say it has.
TEST_F(PortOwnershipTest, RepliesReadAwayByAnotherProgramAreNoGoneDevice) {
  // The test fails rather than skips when python3 is missing, so an environment without it cannot
  // pass unnoticed.
  if (::access("/usr/bin/python3", X_OK) != 0) GTEST_FAIL() << "needs Debian's python3";
  StartConverter({});
  Open(Build::English);
  Connect();
  ASSERT_TRUE(sheet->Port().IsOpen());
  // The background program opens the same terminal at 57600 and keeps reading in 64-byte chunks,
  // taking the replies before the window sees them.
  test::BackgroundProcess thief;
  ASSERT_TRUE(thief.Start({"/usr/bin/python3", "-c",
                           "import sys, serial\n"
                           "port = serial.Serial(sys.argv[1], 57600, timeout=0.01)\n"
                           "print('open', flush=True)\n"
                           "while True: port.read(64)\n",
                           sim.PtyPath()}))
      << thief.Error();
  // The Read must start only after the background program has the port open, which it reports by
  // printing "open".
  ASSERT_TRUE(test::WaitUntil([&] { return thief.Output().find("open") != std::string::npos; },
                              std::chrono::seconds(10)))
      << thief.Output();

  // The Read fails for want of a reply; one box is shown.
  Click(sheet->ReadButton());
  ASSERT_EQ(boxes.texts.size(), 1u);
  // No reply is not the same as a vanished device: the port must not mark itself gone.
  EXPECT_FALSE(sheet->Port().DeviceGone());
  EXPECT_FALSE(ComToolTip(1).contains(QStringLiteral("gone"))) << ComToolTip(1).toStdString();
  // The background program is stopped explicitly so it does not keep reading from the terminal
  // once the test has finished.
  thief.Stop();
}

}  // namespace
}  // namespace corvane
