// A commissioning line: watches for converters' adapters and works each
// one as it appears (commissionjob.h), in parallel when several come
// together, each on its own thread, channel and lock file, and appends each
// one's row to the report before the next is told of. It runs until its
// stop descriptor is readable, --count converters have been worked, the
// watch fails, or the report cannot take a row: converters worked from then
// on would be set up without a record of them.
//
// It shows nothing itself. Its front end (the command line, a window)
// learns of what happens through CommissionEvents, called on the thread
// that runs the line, and of the whole run from the summary.
#pragma once

#include <cstddef>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "commissionjob.h"
#include "commissionreport.h"
#include "converterwatch.h"
#include "holdersurvey.h"

namespace corvane {

class CommissionEvents {
 public:
  virtual ~CommissionEvents() = default;

  // The line watches now, for converters on `watch.description`; the
  // devices present at the start are being worked already when it was
  // asked to, and left alone until they are plugged in again otherwise.
  virtual void Watching(const ConverterWatch& watch) = 0;

  // A converter has been worked, well or not. Its row goes into the report
  // right after.
  virtual void Worked(const CommissionResult& result) = 0;

  // Why the watch cannot go on (its folder has gone): the line ends once
  // the converters under way are done.
  virtual void WatchFailed(const std::string& why) = 0;

  // Why the report could not take a row ("cannot write the report ...:
  // No space left on device"): the exchanges under way end at once and no
  // further converter is worked.
  virtual void ReportFailed(const std::string& why) = 0;
};

struct CommissionLineOptions {
  bool includePresent = false;       // work the devices present at the start too
  std::optional<std::size_t> count;  // end after this many converters, good or not
  std::string version;               // the front end's, for the report's rows
};

struct CommissionSummary {
  // Why the line could not start; nothing was watched or worked then.
  std::string startFailure;
  std::size_t worked = 0;
  std::size_t ok = 0;
  std::size_t failed = 0;
  // The converters worked whose rows the report lacks, by name.
  std::vector<std::string> unreported;
  std::string reportFailure;  // as told by ReportFailed; empty when none
  std::string watchFailure;   // as told by WatchFailed; empty when none

  // Every converter worked succeeded, and the report and the watch held.
  bool AllWell() const {
    return startFailure.empty() && failed == 0 && reportFailure.empty() && watchFailure.empty();
  }
};

class CommissionLine {
 public:
  // `setup` as every converter is to be worked (its stop descriptor, holder
  // survey and udev wait are the line's own); `report` may be null for
  // none. `stopFd` readable ends the line: the exchanges under way end
  // without another request, and Run returns once every port is closed.
  CommissionLine(CommissionSetup setup, ConverterWatch& watch, CommissionReport* report,
                 CommissionLineOptions options, int stopFd, CommissionEvents& events);
  ~CommissionLine();
  CommissionLine(const CommissionLine&) = delete;
  CommissionLine& operator=(const CommissionLine&) = delete;

  // Watches and works converters until the line ends. Once.
  CommissionSummary Run();

 private:
  struct Device {
    bool working = false;
    bool removed = false;    // pulled while being worked
    bool replugged = false;  // ... and plugged in again
    std::thread thread;
  };

  bool CountReached() const;
  bool Finished() const;
  bool MayStart() const;
  void Halt();
  void TakeEvents();
  void Start(const std::string& path);
  void CollectFinished();
  void Record(const CommissionResult& result);

  CommissionSetup m_setup;
  ConverterWatch& m_watch;
  CommissionReport* m_report;
  CommissionLineOptions m_options;
  int m_stopFd;
  CommissionEvents& m_events;
  HolderSurvey m_holders;
  int m_wake[2] = {-1, -1};  // a finished worker writes a byte
  int m_halt[2] = {-1, -1};  // written once the workers are to stop
  int m_workerStop = -1;      // readable on a stop or a halt: what the workers watch
  bool m_halted = false;
  bool m_stopping = false;

  std::map<std::string, Device> m_devices;
  std::mutex m_mutex;
  std::deque<CommissionResult> m_done;
  std::size_t m_started = 0;
  std::size_t m_running = 0;
  CommissionSummary m_summary;
};

}  // namespace corvane
