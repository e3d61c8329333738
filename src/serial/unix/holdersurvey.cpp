/*
 * Merges concurrent requests for which other processes hold a device into rounds. Callers that
 * arrive while a look runs join the next round, and one of them does a single look for every
 * device that round gathered, then wakes the rest. Rounds live in m_rounds by ticket until their
 * last waiter leaves.
 */
#include "holdersurvey.h"

#include <exception>
#include <utility>

#include "deviceholders.h"

namespace corvane {

HolderSurvey::HolderSurvey(const DeviceRoots& roots)
    : HolderSurvey([roots](const std::vector<std::string>& devices) {
        return FindOtherHoldersOfEach(devices, roots);
      }) {}

HolderSurvey::HolderSurvey(Look look) : m_look(std::move(look)) {}

std::vector<DeviceHolder> HolderSurvey::OthersHolding(const std::string& device) {
  std::unique_lock<std::mutex> lock(m_mutex);
  ++m_asked;
  const std::uint64_t ticket = m_nextRound;
  Round& round = m_rounds[ticket];
  round.devices.insert(device);
  ++round.waiting;
  while (!round.done) {
    if (m_looking) {
      m_changed.wait(lock);
      continue;
    }
    // Nobody looks, and every earlier round has had its look: this one is
    // due, and its caller takes the look.
    m_looking = true;
    // Advancing the ticket closes this round, so callers arriving during the unlocked look start
    // the next one.
    ++m_nextRound;
    ++m_looks;
    const std::vector<std::string> devices(round.devices.begin(), round.devices.end());
    lock.unlock();
    std::map<std::string, std::vector<DeviceHolder>> found;
    std::exception_ptr failure;
    try {
      found = m_look(devices);
    } catch (...) {
      failure = std::current_exception();
    }
    lock.lock();
    round.holders = std::move(found);
    round.failure = failure;
    round.done = true;
    m_looking = false;
    m_changed.notify_all();
  }
  const std::exception_ptr failure = round.failure;
  // operator[] yields an empty list for a device absent from the result, as after a failed look.
  std::vector<DeviceHolder> holders = round.holders[device];
  if (--round.waiting == 0) m_rounds.erase(ticket);
  // A look that failed fails every caller it was to answer.
  if (failure) std::rethrow_exception(failure);
  return holders;
}

std::size_t HolderSurvey::Looks() const {
  const std::lock_guard<std::mutex> lock(m_mutex);
  return m_looks;
}

std::size_t HolderSurvey::Asked() const {
  const std::lock_guard<std::mutex> lock(m_mutex);
  return m_asked;
}

}  // namespace corvane
