// Who else holds a device, asked by several channels that open at about
// the same time (the ports of a batch, converters plugged in together):
// one look through /proc answers them all. A look costs a system call or
// more for every descriptor of every process on the machine, whether it
// looks for one device or for many, so a batch of eight ports looking on
// their own pays eight times what one shared look costs.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "deviceroots.h"
#include "serialerror.h"

namespace corvane {

class HolderSurvey {
 public:
  // One look through /proc for several devices: each device given, with
  // the processes other than this one that hold it.
  using Look = std::function<std::map<std::string, std::vector<DeviceHolder>>(
      const std::vector<std::string>& devices)>;

  // Looks through roots.procDir (FindOtherHoldersOfEach).
  explicit HolderSurvey(const DeviceRoots& roots = {});
  // Looks with `look`.
  explicit HolderSurvey(Look look);
  HolderSurvey(const HolderSurvey&) = delete;
  HolderSurvey& operator=(const HolderSurvey&) = delete;

  // The processes other than this one that hold `device` open, as
  // FindOtherDeviceHolders finds them, from a look that began after this
  // call: what holds the device when it is asked is seen, as a look of the
  // caller's own would see it. Callers on several threads share looks: a
  // look answers every device asked for before it began, and those asked
  // while it runs wait for the next one, which answers them all. The caller
  // whose device is due takes the look itself, so no thread of its own runs.
  std::vector<DeviceHolder> OthersHolding(const std::string& device);

  // How many looks have been taken, and how many devices have been asked
  // for, so far.
  std::size_t Looks() const;
  std::size_t Asked() const;

 private:
  // The devices one look answers, and its answer once it has ended.
  struct Round {
    std::set<std::string> devices;
    std::map<std::string, std::vector<DeviceHolder>> holders;
    std::size_t waiting = 0;  // callers that have not taken their answer yet
    bool done = false;
    std::exception_ptr failure;  // what the look threw, passed on to each caller
  };

  Look m_look;
  mutable std::mutex m_mutex;
  std::condition_variable m_changed;
  std::map<std::uint64_t, Round> m_rounds;
  std::uint64_t m_nextRound = 0;  // the round the next look to begin answers
  bool m_looking = false;
  std::size_t m_looks = 0;
  std::size_t m_asked = 0;
};

}  // namespace corvane
