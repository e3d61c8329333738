// The processes holding a device open, found through a made-up /proc and
// through the real one.
#include "deviceholders.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <map>

#include "madeupmachine.h"

namespace corvane {
namespace {

using DeviceHoldersTest = test::MadeUpMachineTest;

// Open flags as fdinfo shows them.
std::string Octal(int flags) {
  // Sixteen bytes hold the longest result: a leading zero, at most eleven octal digits for a
  // 32-bit unsigned value, and the terminating NUL.
  char text[16];
  // The leading zero makes the text read as fdinfo's flags field does, so O_RDWR (2) comes out as
  // "02", the same as the hand-written fdinfo for process 60 below.
  std::snprintf(text, sizeof text, "0%o", static_cast<unsigned>(flags));
  return text;
}

TEST_F(DeviceHoldersTest, HoldersAreFoundThroughProc) {
  m_dir.Write("proc/4242/comm", "minicom\n");
  m_dir.Link("proc/4242/fd/0", "/dev/null");
  // Dev("ttyUSB0") is itself a link to this slave, so the finder must resolve the asked path to
  // the slave's real name for this link to match.
  m_dir.Link("proc/4242/fd/3", RealPath(m_usb0));
  m_dir.Write("proc/77/comm", "bash\n");
  m_dir.Link("proc/77/fd/0", RealPath(m_acm0));
  // "self" is no process number, so its descriptor on ttyUSB0 must not make it a holder; only 4242
  // may be found.
  m_dir.Write("proc/self/comm", "not a process number\n");
  m_dir.Link("proc/self/fd/3", RealPath(m_usb0));

  // Process 77 holds only ttyACM0, and 4242's descriptor on /dev/null matches nothing, leaving one
  // holder.
  const std::vector<DeviceHolder> holders = FindDeviceHolders(Dev("ttyUSB0"), m_roots);
  ASSERT_EQ(holders.size(), 1u);
  EXPECT_EQ(holders[0].pid, 4242);
  EXPECT_EQ(holders[0].command, "minicom");
  // ttyS0 leads to m_uart0, which no made-up descriptor names.
  EXPECT_TRUE(FindDeviceHolders(Dev("ttyS0"), m_roots).empty());
}

// A descriptor opened with O_PATH names the device without access to it:
// it is no holder, whichever of the process's descriptors it is.
TEST_F(DeviceHoldersTest, PathOnlyDescriptorsAreNoHold) {
  // The flags line is written with a tab after the colon, the same as the other fdinfo fields.
  const std::string pathOnly = "flags:\t" + Octal(O_PATH | O_CLOEXEC) + "\n";
  m_dir.Write("proc/50/comm", "udevd\n");
  m_dir.Link("proc/50/fd/7", RealPath(m_usb0));
  // Process 50's only descriptor on the port is O_PATH, so it holds nothing.
  m_dir.Write("proc/50/fdinfo/7", "pos:\t0\n" + pathOnly);
  m_dir.Write("proc/60/comm", "picocom\n");
  m_dir.Link("proc/60/fd/3", RealPath(m_usb0));
  m_dir.Write("proc/60/fdinfo/3", "pos:\t0\n" + pathOnly);
  m_dir.Link("proc/60/fd/4", RealPath(m_usb0));
  m_dir.Write("proc/60/fdinfo/4", "pos:\t0\nflags:\t02\n");  // O_RDWR
  // Of process 60's three descriptors, fd 3 is dropped for O_PATH, while fd 4 (read and write) and
  // fd 5 (no fdinfo file at all) both count.
  m_dir.Link("proc/60/fd/5", RealPath(m_usb0));              // no fdinfo: a real open

  std::vector<int> descriptors = DeviceDescriptors(60, Dev("ttyUSB0"), m_roots);
  // Sorted before comparing, so the test does not depend on the order the descriptors are listed
  // in.
  std::sort(descriptors.begin(), descriptors.end());
  EXPECT_EQ(descriptors, (std::vector<int>{4, 5}));
  EXPECT_TRUE(DeviceDescriptors(50, Dev("ttyUSB0"), m_roots).empty());
  // One real descriptor is enough for process 60 to hold the port despite its O_PATH one.
  EXPECT_EQ(FindDeviceHolders(Dev("ttyUSB0"), m_roots),
            (std::vector<DeviceHolder>{{60, "picocom"}}));
}

// One look for several devices answers each as a look of its own would.
TEST_F(DeviceHoldersTest, OneLookAnswersForEachDeviceAsALookOfItsOwn) {
  m_dir.Write("proc/4242/comm", "minicom\n");
  m_dir.Link("proc/4242/fd/3", RealPath(m_usb0));
  m_dir.Link("proc/4242/fd/4", RealPath(m_acm0));
  m_dir.Write("proc/77/comm", "bash\n");
  m_dir.Link("proc/77/fd/0", RealPath(m_acm0));
  m_dir.Write("proc/50/comm", "udevd\n");
  m_dir.Link("proc/50/fd/7", RealPath(m_usb0));
  // O_PATH without O_CLOEXEC is excluded too, so the close-on-exec bit plays no part.
  m_dir.Write("proc/50/fdinfo/7", "pos:\t0\nflags:\t" + Octal(O_PATH) + "\n");
  // fd 8 has no fdinfo, so udevd counts as holding ttyS0 even though its ttyUSB0 descriptor does
  // not.
  m_dir.Link("proc/50/fd/8", RealPath(m_uart0));

  const std::vector<std::string> devices = {Dev("ttyUSB0"), Dev("ttyACM0"), Dev("ttyS0"),
                                            Dev("ttyS1"), Dev("ttyUSB1")};
  const std::map<std::string, std::vector<DeviceHolder>> found =
      FindOtherHoldersOfEach(devices, m_roots);
  // Every asked device gets an entry, including ttyS1 with no holder and ttyUSB1 whose link leads
  // nowhere.
  ASSERT_EQ(found.size(), devices.size());
  for (const std::string& device : devices)
    EXPECT_EQ(found.at(device), FindDeviceHolders(device, m_roots)) << device;
  // The expected list puts 77 before 4242 for the device both processes hold.
  EXPECT_EQ(found.at(Dev("ttyACM0")), (std::vector<DeviceHolder>{{77, "bash"}, {4242, "minicom"}}));
  EXPECT_EQ(found.at(Dev("ttyUSB0")), (std::vector<DeviceHolder>{{4242, "minicom"}}));
  EXPECT_EQ(found.at(Dev("ttyS0")), (std::vector<DeviceHolder>{{50, "udevd"}}));
  EXPECT_TRUE(found.at(Dev("ttyUSB1")).empty()) << "a device that has gone";
}

TEST_F(DeviceHoldersTest, ProcessesAreTheNumberedFoldersOfProc) {
  m_dir.Write("proc/812/comm", "ModemManager\n");
  m_dir.Write("proc/1/comm", "systemd\n");
  m_dir.Write("proc/self/comm", "not a process number\n");
  m_dir.Write("proc/12ab/comm", "not one either\n");
  std::vector<pid_t> pids = ProcessIds(m_roots);
  std::sort(pids.begin(), pids.end());
  // "self" and "12ab" are not all digits, so only 1 and 812 are process numbers.
  EXPECT_EQ(pids, (std::vector<pid_t>{1, 812}));
  EXPECT_EQ(ProcessCommand(812, m_roots), "ModemManager");
  // A process with no comm file gets "?" as its command.
  EXPECT_EQ(ProcessCommand(4242, m_roots), "?");
}

// With no roots given, the calls here look through the real /proc.
TEST_F(DeviceHoldersTest, TheRealProcShowsThisProcessHoldingAPort) {
  const int fd = ::open(m_usb0.SlavePath().c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  const std::vector<DeviceHolder> holders = FindDeviceHolders(Dev("ttyUSB0"));
  const std::vector<DeviceHolder> others = FindOtherDeviceHolders(Dev("ttyUSB0"));
  // All three looks happen before the descriptor is closed, while this process still holds the
  // slave.
  const std::vector<int> mine = DeviceDescriptors(::getpid(), Dev("ttyUSB0"));
  ::close(fd);
  EXPECT_TRUE(std::any_of(holders.begin(), holders.end(),
                          [](const DeviceHolder& h) { return h.pid == ::getpid(); }));
  EXPECT_TRUE(others.empty()) << "this process is left out";
  EXPECT_EQ(mine, std::vector<int>{fd});
  // Once closed, no process is expected to hold the slave at all.
  EXPECT_TRUE(FindDeviceHolders(Dev("ttyUSB0")).empty());
}

}  // namespace
}  // namespace corvane
