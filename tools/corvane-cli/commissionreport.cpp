/*
 * Writes the commissioning report as a CSV file, one row per converter. Open appends to the file,
 * refuses anything but a regular file, and writes the header only into an empty one. Each row goes
 * through WriteLine, which writes the whole line and syncs it to disk before reporting success.
 */
#include "commissionreport.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>

namespace corvane {
namespace {

std::string CsvField(const std::string& text) {
  // Fields without a comma, quote or line break go out as they are. Otherwise the field is quoted
  // and each quote is doubled: `say "hi"` becomes `"say ""hi"""`.
  if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
  std::string quoted = "\"";
  for (const char c : text) {
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted + "\"";
}

}  // namespace

const char* CommissionReportHeader() {
  return "time,device,by_id,usb_id,usb_serial,model,result,before,after,duration_ms,version";
}

std::string FormatCommissionRow(const CommissionRow& row) {
  std::string line;
  // The order of these fields, followed by duration_ms and version, has to match
  // CommissionReportHeader column for column.
  for (const std::string* field : {&row.time, &row.device, &row.byId, &row.usbId, &row.usbSerial,
                                   &row.model, &row.result, &row.before, &row.after}) {
    line += CsvField(*field) + ",";
  }
  // The duration is a plain number and is never quoted.
  return line + std::to_string(row.durationMs) + "," + CsvField(row.version);
}

std::string LocalIsoTime(std::chrono::system_clock::time_point when) {
  const std::time_t seconds = std::chrono::system_clock::to_time_t(when);
  std::tm local{};
  ::localtime_r(&seconds, &local);
  char text[40];
  // %z gives +0200; ISO 8601's extended form, which the rest of the stamp
  // uses, writes +02:00.
  const std::size_t length = std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S%z", &local);
  std::string stamp(text, length);
  // Example: "...T14:03:09+0200" becomes "...T14:03:09+02:00", with the colon placed before the
  // last two characters. The size check skips the insert on a stamp too short to hold an offset.
  if (stamp.size() >= 5) stamp.insert(stamp.size() - 2, ":");
  return stamp;
}

CommissionReport::~CommissionReport() {
  if (m_fd >= 0) ::close(m_fd);
}

bool CommissionReport::Open(const std::string& path, std::string& error) {
  m_path = path;
  // O_APPEND places every write at the current end of the file, so existing rows are kept. O_CREAT
  // makes the file with mode 0644 when it is missing.
  m_fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOCTTY, 0644);
  if (m_fd < 0) {
    error = "cannot open the report " + path + " for appending: " + std::strerror(errno);
    return false;
  }
  struct stat info {};
  if (::fstat(m_fd, &info) != 0) {
    error = "cannot look at the report " + path + ": " + std::strerror(errno);
    return false;
  }
  if (!S_ISREG(info.st_mode)) {
    error = "the report " + path + " is no regular file";
    return false;
  }
  // Only an empty file gets the header, so reopening an existing report does not repeat it.
  if (info.st_size == 0) return WriteLine(CommissionReportHeader(), error);
  return true;
}

bool CommissionReport::Append(const CommissionRow& row, std::string& error) {
  return WriteLine(FormatCommissionRow(row), error);
}

bool CommissionReport::WriteLine(const std::string& line, std::string& error) {
  const std::string text = line + "\n";
  std::size_t done = 0;
  // A write may take only part of the line, so the loop keeps going until every byte is written.
  while (done < text.size()) {
    const ssize_t put = ::write(m_fd, text.data() + done, text.size() - done);
    // A write cut short by a signal is simply tried again.
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) {
      // A write that returns zero bytes is reported as EIO, so the loop never spins without
      // progress.
      error = "cannot write the report " + m_path + ": " + std::strerror(put < 0 ? errno : EIO);
      return false;
    }
    done += static_cast<std::size_t>(put);
  }
  // Each row reaches the disk before Append returns true, so a converter counted as reported has
  // its row stored.
  if (::fsync(m_fd) != 0) {
    error = "cannot write the report " + m_path + " to the disk: " + std::strerror(errno);
    return false;
  }
  return true;
}

}  // namespace corvane
