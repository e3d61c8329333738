#include "commissionreport.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>

#include "printabletext.h"

namespace corvane {
namespace {

// What a spreadsheet takes as the start of a formula (or, for tab and
// carriage return, skips on its way to one).
bool StartsLikeAFormula(const std::string& text) {
  return !text.empty() && std::strchr("=+-@\t\r", text.front()) != nullptr;
}

std::string CsvField(const std::string& text) {
  std::string field = StartsLikeAFormula(text) ? "'" : "";
  field += PrintableTextWhole(text);
  if (field.find_first_of(",\"") == std::string::npos) return field;
  std::string quoted = "\"";
  for (const char c : field) {
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted + "\"";
}

std::string Reason(int error) {
  return std::strerror(error);
}

// What stands at `path` when it is no regular file, for the refusal.
const char* NotRegularFile(mode_t mode) {
  if (S_ISREG(mode)) return nullptr;
  if (S_ISDIR(mode)) return "a directory";
  if (S_ISFIFO(mode)) return "a FIFO";
  if (S_ISCHR(mode)) return "a character device";
  if (S_ISBLK(mode)) return "a block device";
  if (S_ISSOCK(mode)) return "a socket";
  return "no regular file";
}

std::string TypeRefusal(const std::string& path, const char* what) {
  return "the report " + path + " is " + what + ", not a regular file";
}

}  // namespace

const char* CommissionReportHeader() {
  return "time,device,by_id,usb_id,usb_serial,model,result,before,after,duration_ms,version";
}

std::string FormatCommissionRow(const CommissionRow& row) {
  std::string line;
  for (const std::string* field : {&row.time, &row.device, &row.byId, &row.usbId, &row.usbSerial,
                                   &row.model, &row.result, &row.before, &row.after}) {
    line += CsvField(*field) + ",";
  }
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
  if (stamp.size() >= 5) stamp.insert(stamp.size() - 2, ":");
  return stamp;
}

CommissionReport::~CommissionReport() {
  if (m_fd >= 0) ::close(m_fd);
}

bool CommissionReport::Open(const std::string& path, std::string& error) {
  m_path = path;
  const std::string shown = PrintableText(path);
  // A device is never opened (a terminal's modem lines would rise), and a
  // FIFO without a reader would hold the start for good.
  struct stat info {};
  if (::stat(path.c_str(), &info) == 0) {
    if (const char* what = NotRegularFile(info.st_mode)) {
      error = TypeRefusal(shown, what);
      return false;
    }
  }
  m_fd =
      ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, 0644);
  if (m_fd < 0) {
    error = "cannot open the report " + shown + " for appending: " + Reason(errno);
    return false;
  }
  // What was opened may not be what was looked at a moment before.
  if (::fstat(m_fd, &info) != 0) {
    error = "cannot look at the report " + shown + ": " + Reason(errno);
    return false;
  }
  if (const char* what = NotRegularFile(info.st_mode)) {
    error = TypeRefusal(shown, what);
    return false;
  }
  if (info.st_size == 0) return WriteLine(CommissionReportHeader(), error);
  // Opened for appending only: the last byte is asked of a reader.
  char last = '\n';
  const int reader = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (reader >= 0) {
    if (::pread(reader, &last, 1, info.st_size - 1) != 1) last = '\n';
    ::close(reader);
  }
  m_lineEndMissing = last != '\n';
  return true;
}

bool CommissionReport::Append(const CommissionRow& row, std::string& error) {
  return WriteLine(FormatCommissionRow(row), error);
}

bool CommissionReport::WriteLine(const std::string& line, std::string& error) {
  const std::string shown = PrintableText(m_path);
  struct stat info {};
  if (::fstat(m_fd, &info) != 0) {
    error = "cannot write the report " + shown + ": " + Reason(errno);
    return false;
  }
  // Appending writes at the end: what is there now is the last whole row.
  const off_t whole = info.st_size;
  const std::string text = (m_lineEndMissing ? "\n" : "") + line + "\n";
  std::size_t done = 0;
  int failure = 0;
  while (done < text.size()) {
    const ssize_t put = ::write(m_fd, text.data() + done, text.size() - done);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) {
      failure = put < 0 ? errno : EIO;
      break;
    }
    done += static_cast<std::size_t>(put);
  }
  // A row that is not on the disk may be lost with the power even when it
  // reached the file: it is taken out again as well.
  if (failure == 0 && ::fsync(m_fd) != 0) failure = errno;
  if (failure == 0) {
    m_lineEndMissing = false;
    return true;
  }
  error = "cannot write the report " + shown + ": " + Reason(failure);
  if (done > 0) {
    if (::ftruncate(m_fd, whole) != 0 || ::fsync(m_fd) != 0)
      error += "; cutting off the part of the row written failed too: " + Reason(errno);
  }
  return false;
}

}  // namespace corvane
