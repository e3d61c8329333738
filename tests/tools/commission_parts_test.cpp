// The pieces of commission on their own: the folder watch that sees
// adapters come and go, and the report's rows.
#include <gtest/gtest.h>
#include <poll.h>
#include <stdlib.h>
#include <time.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "commissionreport.h"
#include "inotifywatcher.h"
#include "scopedenv.h"
#include "tempdir.h"
#include "usbidentity.h"

namespace corvane {

// Lets googletest print a DeviceEvent in failure messages as "added" or "removed" followed by its
// path, so event list mismatches are readable.
void PrintTo(const DeviceEvent& e, std::ostream* os) {
  *os << (e.kind == DeviceEvent::Kind::Added ? "added " : "removed ") << e.path;
}

namespace {

namespace fs = std::filesystem;
using Kind = DeviceEvent::Kind;

// Waits up to a second for the watch to report something, then takes it.
std::vector<DeviceEvent> NextEvents(DeviceWatcher& watcher) {
  // Waits on the watch's descriptor for up to 1000 ms; the poll result is ignored, so an empty
  // vector comes back if nothing arrived in time.
  pollfd fd{watcher.Fd(), POLLIN, 0};
  ::poll(&fd, 1, 1000);
  return watcher.TakeEvents();
}

// Only names that IsUsbSerialName accepts are reported, and a file present before the watch starts
// is listed by FolderDevices but never comes as an event.
TEST(FolderWatch, SeesSerialAdaptersComeAndGoAndNothingElse) {
  test::TempDir dir;
  const std::string dev = dir / "dev";
  fs::create_directories(dev);
  dir.Write("dev/ttyUSB9", "");  // present before the watch
  std::string error;
  const auto watcher = WatchFolder(dev, IsUsbSerialName, error);
  ASSERT_NE(watcher, nullptr) << error;
  EXPECT_EQ(FolderDevices(dev, IsUsbSerialName), std::vector<std::string>{dev + "/ttyUSB9"});

  dir.Write("dev/ttyS4", "");  // no adapter
  // A symbolic link counts like a device node: the link to /dev/null is reported as an added
  // ttyUSB0.
  dir.Link("dev/ttyUSB0", "/dev/null");
  dir.Write("dev/ttyACM1", "");
  // Events come in the order the entries were made, and ttyS4 is missing because it is no adapter
  // name.
  EXPECT_EQ(NextEvents(*watcher), (std::vector<DeviceEvent>{{Kind::Added, dev + "/ttyUSB0"},
                                                            {Kind::Added, dev + "/ttyACM1"}}));
  fs::remove(dev + "/ttyUSB0");
  // A move out of the folder reports Removed under the old name, and the move back in reports
  // Added under the new name.
  fs::rename(dev + "/ttyACM1", dir / "ttyACM1");  // moved out
  fs::rename(dir / "ttyACM1", dev + "/ttyUSB3");  // moved in under another name
  EXPECT_EQ(NextEvents(*watcher), (std::vector<DeviceEvent>{{Kind::Removed, dev + "/ttyUSB0"},
                                                            {Kind::Removed, dev + "/ttyACM1"},
                                                            {Kind::Added, dev + "/ttyUSB3"}}));
  EXPECT_EQ(watcher->Failure(), "");
  // TakeEvents empties the queue, so a second take right after gives nothing.
  EXPECT_TRUE(watcher->TakeEvents().empty()) << "nothing waits";

  // Deleting the watched folder itself produces no device event; it is reported through Failure
  // instead.
  fs::remove_all(dev);
  NextEvents(*watcher);
  EXPECT_EQ(watcher->Failure(), dev + " has gone");
}

TEST(FolderWatch, AFolderThatCannotBeWatchedSaysWhy) {
  std::string error;
  EXPECT_EQ(WatchFolder("/nonexistent/dev", IsUsbSerialName, error), nullptr);
  // The reason after the colon is the system's text for the failed call.
  EXPECT_EQ(error, "cannot watch /nonexistent/dev: No such file or directory");
}

TEST(CommissionReport, RowsQuoteWhatNeedsItAndKeepTheColumns) {
  CommissionRow row;
  row.time = "2026-05-04T09:12:44+02:00";
  row.device = "/dev/ttyUSB0";
  row.byId = "/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A12345-if00-port0";
  row.usbId = "0403:6001";
  row.usbSerial = "A1,2\"3";
  row.model = "TORVIK-A";
  row.result = "Invalid serial port! /dev/ttyUSB0: permission denied, join 'dialout'";
  row.before = "06 08 01";
  row.durationMs = 412;
  row.version = "2.0.0.1";
  // A field holding a comma or quote is wrapped in quotes with inner quotes doubled; the unset
  // after field stays empty, hence the two commas before 412.
  EXPECT_EQ(FormatCommissionRow(row),
            "2026-05-04T09:12:44+02:00,/dev/ttyUSB0,"
            "/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A12345-if00-port0,0403:6001,"
            "\"A1,2\"\"3\",TORVIK-A,"
            "\"Invalid serial port! /dev/ttyUSB0: permission denied, join 'dialout'\","
            "06 08 01,,412,2.0.0.1");
  EXPECT_EQ(std::string(CommissionReportHeader()),
            "time,device,by_id,usb_id,usb_serial,model,result,before,after,duration_ms,version");
}

TEST(CommissionReport, LocalTimeCarriesItsOffset) {
  struct Case {
    const char* zone;
    const char* expected;
  };
  // 2026-07-01 10:00:00 UTC
  const auto when = std::chrono::system_clock::from_time_t(1782900000);
  for (const Case& c : {Case{"UTC0", "2026-07-01T10:00:00+00:00"},
                        Case{"CET-1CEST,M3.5.0,M10.5.0/3", "2026-07-01T12:00:00+02:00"},
                        Case{"<-0330>3:30", "2026-07-01T06:30:00-03:30"}}) {
    // tzset makes the C library reread TZ for each zone; the tzset after the loop rereads whatever
    // TZ is left once the last zone goes out of scope.
    const test::ScopedEnv zone("TZ", c.zone);
    ::tzset();
    EXPECT_EQ(LocalIsoTime(when), c.expected) << c.zone;
  }
  ::tzset();
}

TEST(CommissionReport, TheHeaderGoesOnlyIntoANewFile) {
  test::TempDir dir;
  const std::string path = dir / "line.csv";
  CommissionRow row;
  row.result = "written and verified";
  std::string error;
  // Opens and appends twice to the same path, so the header must appear only once, before the
  // first row.
  for (int run = 0; run < 2; ++run) {
    CommissionReport report;
    ASSERT_TRUE(report.Open(path, error)) << error;
    ASSERT_TRUE(report.Append(row, error)) << error;
  }
  const std::string header = CommissionReportHeader();
  const std::string line = FormatCommissionRow(row);
  std::ifstream file(path);
  const std::string text{std::istreambuf_iterator<char>(file), {}};
  EXPECT_EQ(text, header + "\n" + line + "\n" + line + "\n");

  CommissionReport refused;
  // Open fails when the folder does not exist, and the error names the path and the system's
  // reason.
  EXPECT_FALSE(refused.Open(dir / "no/such/folder.csv", error));
  EXPECT_EQ(error, "cannot open the report " + (dir / "no/such/folder.csv") +
                       " for appending: No such file or directory");
}

}  // namespace
}  // namespace corvane
