/*
 * Implements DeviceWatcher over an inotify descriptor. WatchFolder opens it non-blocking and
 * watches the folder's entries and the folder itself, then hands the descriptor to InotifyWatcher,
 * which owns and closes it. TakeEvents drains every record waiting and passes each to Add. Add
 * turns a queue overflow into a fresh Added for each present device, the folder's loss into
 * Failure(), and a created, deleted or moved entry that passes the filter into Added or Removed.
 */
#include "inotifywatcher.h"

#include <sys/inotify.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>

namespace corvane {
namespace {

constexpr std::uint32_t kEntryEvents = IN_CREATE | IN_DELETE | IN_MOVED_TO | IN_MOVED_FROM;
// IN_UNMOUNT and IN_IGNORED come without being asked for, so they are only tested here and never
// added to the watch.
constexpr std::uint32_t kFolderGone = IN_DELETE_SELF | IN_MOVE_SELF | IN_UNMOUNT | IN_IGNORED;

class InotifyWatcher : public DeviceWatcher {
 public:
  InotifyWatcher(int fd, std::string folder, DeviceNameFilter filter)
      : m_fd(fd), m_folder(std::move(folder)), m_filter(std::move(filter)) {}
  ~InotifyWatcher() override { ::close(m_fd); }
  InotifyWatcher(const InotifyWatcher&) = delete;
  InotifyWatcher& operator=(const InotifyWatcher&) = delete;

  int Fd() const override { return m_fd; }
  std::string Failure() const override { return m_failure; }

  std::vector<DeviceEvent> TakeEvents() override {
    std::vector<DeviceEvent> events;
    // Records are read in place through a cast, so the buffer is aligned for inotify_event; one
    // read returns only whole records.
    alignas(inotify_event) std::array<char, 16384> buffer;
    for (;;) {
      const ssize_t got = ::read(m_fd, buffer.data(), buffer.size());
      if (got < 0 && errno == EINTR) continue;
      // Zero also ends the loop, as does EAGAIN from the non-blocking descriptor once the queue is
      // empty.
      if (got <= 0) break;  // EAGAIN: nothing more for now
      for (ssize_t at = 0; at < got;) {
        const auto* event = reinterpret_cast<const inotify_event*>(buffer.data() + at);
        // Steps past the header and the name, whose len counts its NUL padding, before Add reads
        // the record.
        at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
        Add(*event, events);
      }
    }
    return events;
  }

 private:
  void Add(const inotify_event& event, std::vector<DeviceEvent>& events) {
    if (event.mask & IN_Q_OVERFLOW) {
      // Devices already reported may come as Added again; nothing is reported Removed for entries
      // that went meanwhile.
      for (std::string& path : FolderDevices(m_folder, m_filter))
        events.push_back({DeviceEvent::Kind::Added, std::move(path)});
      return;
    }
    if (event.mask & kFolderGone) {
      m_failure = m_folder + " has gone";
      return;
    }
    // A record with no name concerns the folder itself and is not an entry change.
    if (event.len == 0 || !(event.mask & kEntryEvents)) return;
    const std::string name = event.name;  // NUL-padded to len
    if (!m_filter(name)) return;
    // Otherwise the mask holds IN_DELETE or IN_MOVED_FROM, so the entry is Removed.
    const bool added = event.mask & (IN_CREATE | IN_MOVED_TO);
    events.push_back(
        {added ? DeviceEvent::Kind::Added : DeviceEvent::Kind::Removed, m_folder + "/" + name});
  }

  int m_fd;
  std::string m_folder;
  DeviceNameFilter m_filter;
  std::string m_failure;
};

}  // namespace

std::unique_ptr<DeviceWatcher> WatchFolder(const std::string& folder, DeviceNameFilter filter,
                                           std::string& error) {
  const int fd = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  if (fd < 0) {
    error = std::string("cannot watch for devices: ") + std::strerror(errno);
    return nullptr;
  }
  // IN_ONLYDIR makes a path that is not a directory fail here rather than be watched.
  if (::inotify_add_watch(fd, folder.c_str(),
                          kEntryEvents | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR) < 0) {
    error = "cannot watch " + folder + ": " + std::strerror(errno);
    ::close(fd);
    return nullptr;
  }
  return std::make_unique<InotifyWatcher>(fd, folder, std::move(filter));
}

}  // namespace corvane
