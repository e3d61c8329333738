// One look through /proc for the channels that ask at about the same time:
// who shares a look, what each caller gets, and that the answers are what a
// look of the caller's own gives.
#include "holdersurvey.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <condition_variable>
#include <map>
#include <mutex>
#include <stdexcept>
#include <thread>

#include "deviceholders.h"
#include "holderprocess.h"
#include "pseudoterminal.h"
#include "serialcomm.h"
#include "tempdir.h"
#include "waituntil.h"

namespace corvane {
namespace {

using namespace std::chrono_literals;

// A look that answers each device with a holder named after it, and holds
// its first call until the test lets it go.
class HeldLook {
 public:
  std::map<std::string, std::vector<DeviceHolder>> operator()(
      const std::vector<std::string>& devices) {
    std::unique_lock<std::mutex> lock(m_mutex);
    m_looks.push_back(devices);
    if (m_looks.size() == 1) m_released.wait(lock, [this] { return m_release; });
    std::map<std::string, std::vector<DeviceHolder>> holders;
    for (const std::string& device : devices) holders[device] = HoldersOf(device);
    return holders;
  }

  static std::vector<DeviceHolder> HoldersOf(const std::string& device) {
    return {{static_cast<pid_t>(1000 + device.back()), "holds " + device}};
  }

  std::size_t Begun() {
    const std::lock_guard<std::mutex> lock(m_mutex);
    return m_looks.size();
  }
  std::vector<std::vector<std::string>> Looks() {
    const std::lock_guard<std::mutex> lock(m_mutex);
    return m_looks;
  }
  void Release() {
    {
      const std::lock_guard<std::mutex> lock(m_mutex);
      m_release = true;
    }
    m_released.notify_all();
  }

 private:
  std::mutex m_mutex;
  std::condition_variable m_released;
  bool m_release = false;
  std::vector<std::vector<std::string>> m_looks;
};

TEST(HolderSurvey, CallersAskingWhileALookRunsShareTheNextOne) {
  HeldLook look;
  HolderSurvey survey([&look](const std::vector<std::string>& devices) { return look(devices); });
  const std::vector<std::string> asked = {"/dev/ttyUSB0", "/dev/ttyUSB1", "/dev/ttyUSB2",
                                          "/dev/ttyUSB1"};
  std::vector<std::vector<DeviceHolder>> answers(asked.size());
  std::vector<std::thread> callers;
  callers.emplace_back([&] { answers[0] = survey.OthersHolding(asked[0]); });
  ASSERT_TRUE(test::WaitUntil([&] { return look.Begun() == 1; }, 10s));
  // The first look began before these asked: what it saw may be older than
  // their question, so it is no answer for them.
  for (std::size_t i = 1; i < asked.size(); ++i)
    callers.emplace_back([&, i] { answers[i] = survey.OthersHolding(asked[i]); });
  ASSERT_TRUE(test::WaitUntil([&] { return survey.Asked() == asked.size(); }, 10s));
  look.Release();
  for (std::thread& caller : callers) caller.join();

  EXPECT_EQ(look.Looks(), (std::vector<std::vector<std::string>>{
                              {"/dev/ttyUSB0"}, {"/dev/ttyUSB1", "/dev/ttyUSB2"}}));
  EXPECT_EQ(survey.Looks(), 2u);
  for (std::size_t i = 0; i < asked.size(); ++i)
    EXPECT_EQ(answers[i], HeldLook::HoldersOf(asked[i])) << asked[i];
}

TEST(HolderSurvey, ALookThatFailsFailsItsCallersAndTheNextCallLooksAgain) {
  int calls = 0;
  HolderSurvey survey([&calls](const std::vector<std::string>& devices) {
    if (++calls == 1) throw std::runtime_error("/proc went away");
    return std::map<std::string, std::vector<DeviceHolder>>{{devices.front(), {{7, "cu"}}}};
  });
  EXPECT_THROW(survey.OthersHolding("/dev/ttyS0"), std::runtime_error);
  EXPECT_EQ(survey.OthersHolding("/dev/ttyS0"), (std::vector<DeviceHolder>{{7, "cu"}}));
  EXPECT_EQ(survey.Looks(), 2u);
}

// Against the real /proc: another process holding one terminal, this one
// holding both, callers on several threads at once.
TEST(HolderSurvey, ASharedLookAnswersAsALookOfTheCallersOwn) {
  test::PseudoTerminal held, free;
  ASSERT_TRUE(held.Ok() && free.Ok());
  test::HolderProcess holder(held.SlavePath(), O_RDWR | O_NOCTTY);
  ASSERT_TRUE(holder.Holding());
  const int mine = ::open(free.SlavePath().c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
  ASSERT_GE(mine, 0);

  const std::vector<DeviceHolder> expected{{holder.Pid(), ProcessCommand(holder.Pid())}};
  ASSERT_EQ(FindOtherDeviceHolders(held.SlavePath()), expected);
  HolderSurvey survey;
  std::vector<std::vector<DeviceHolder>> answers(8);
  std::vector<std::thread> callers;
  for (std::size_t i = 0; i < answers.size(); ++i) {
    callers.emplace_back([&, i] {
      answers[i] = survey.OthersHolding(i % 2 == 0 ? held.SlavePath() : free.SlavePath());
    });
  }
  for (std::thread& caller : callers) caller.join();
  ::close(mine);

  for (std::size_t i = 0; i < answers.size(); ++i)
    EXPECT_EQ(answers[i], i % 2 == 0 ? expected : std::vector<DeviceHolder>{}) << i;
  EXPECT_GE(survey.Looks(), 1u);
  EXPECT_LE(survey.Looks(), answers.size());
}

// The channel refuses a held port with the same words whether it looks
// itself or asks a survey, and a free port opens either way.
TEST(HolderSurvey, AChannelAskingASurveyRefusesAHeldPortAsOneLookingItself) {
  test::PseudoTerminal held, free;
  ASSERT_TRUE(held.Ok() && free.Ok());
  test::HolderProcess holder(held.SlavePath(), O_RDWR | O_NOCTTY);
  ASSERT_TRUE(holder.Holding());
  test::TempDir locks;
  HolderSurvey survey;
  for (HolderSurvey* shared : {static_cast<HolderSurvey*>(nullptr), &survey}) {
    SCOPED_TRACE(shared != nullptr ? "shared look" : "own look");
    CSerialComm port;
    port.SetLockDirectory(locks.Path());
    port.SetHolderSurvey(shared);
    SerialError error;
    EXPECT_FALSE(port.Open(held.SlavePath(), 57600, 8, 0, 0, &error));
    EXPECT_EQ(error.OsError(), EBUSY);
    EXPECT_EQ(error.Busy().holders,
              (std::vector<DeviceHolder>{{holder.Pid(), ProcessCommand(holder.Pid())}}));
    EXPECT_TRUE(port.Open(free.SlavePath(), 57600, 8, 0, 0, &error)) << error.what();
  }
  EXPECT_EQ(survey.Looks(), 2u);
}

}  // namespace
}  // namespace corvane
