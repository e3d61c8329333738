// The record of a commissioning line: one CSV row per converter, appended
// to a file that lasts across runs, each row on the disk before the next
// converter is worked, so that a power cut loses no finished row. A row is
// in the file whole or not at all: one that cannot be written whole (a full
// disk, a file-size limit) is cut off again.
#pragma once

#include <chrono>
#include <string>

namespace corvane {

struct CommissionRow {
  std::string time;       // local time, ISO 8601 with its offset: 2026-05-04T09:12:44+02:00
  std::string device;     // /dev/ttyUSB0
  std::string byId;       // /dev/serial/by-id/usb-FTDI_...; empty when udev made none
  std::string usbId;      // 0403:6001; empty when sysfs has none
  std::string usbSerial;  // A12345; empty when sysfs has none
  std::string model;      // TORVIK-A
  std::string result;     // "written and verified", "unplugged during write", ...
  std::string before;     // the 28-byte block read first, in hex; empty when none was read
  std::string after;      // the block read back, in hex; empty when none was read
  long long durationMs = 0;
  std::string version;  // of corvane-cli
};

// The header line (without its line end): the names of the columns.
const char* CommissionReportHeader();

// `row` as one CSV line without its line end. Device names and USB strings
// come from outside: control characters in them are written as escapes
// (PrintableTextWhole), and a field that begins with =, +, -, @, a tab or
// a carriage return gets a leading ' so that a spreadsheet shows it as
// text rather than running it as a formula. Fields that hold a comma or a
// quote are then quoted, quotes doubled.
std::string FormatCommissionRow(const CommissionRow& row);

// `when` in local time as ISO 8601 with the offset: 2026-05-04T09:12:44+02:00.
std::string LocalIsoTime(std::chrono::system_clock::time_point when);

class CommissionReport {
 public:
  CommissionReport() = default;
  ~CommissionReport();
  CommissionReport(const CommissionReport&) = delete;
  CommissionReport& operator=(const CommissionReport&) = delete;

  // Opens `path` for appending, making it when it is missing, and writes
  // the header when the file is new (empty). Only a regular file (or a
  // link to one) is taken: a FIFO, a device or a socket is refused without
  // waiting for a reader and, when it is one already, without being opened.
  // False, with `error` naming the file and the reason, when that cannot be
  // done.
  bool Open(const std::string& path, std::string& error);

  // Appends the row and waits until it is on the disk (fsync). False, with
  // `error` naming the file and the OS's reason, when it could not be
  // written whole; the file is then cut back to its last whole row.
  bool Append(const CommissionRow& row, std::string& error);

  const std::string& Path() const { return m_path; }

 private:
  bool WriteLine(const std::string& line, std::string& error);

  int m_fd = -1;
  std::string m_path;
  // The file does not end with a line end (a row cut short by an older
  // program, an edit): the next row starts on a line of its own.
  bool m_lineEndMissing = false;
};

}  // namespace corvane
