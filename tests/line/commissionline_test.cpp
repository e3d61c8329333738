// The commissioning line as a library, run without the command line, as a
// window would run it: converters are torvik-sim children whose terminals
// appear as links in a folder the line watches; what the line does reaches
// the test through its events, its summary and the report.
#include "commissionline.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "parameterblock.h"
#include "portstate.h"
#include "simprocess.h"
#include "tempdir.h"
#include "waituntil.h"

namespace corvane {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// What the line told its front end.
class RecordedEvents : public CommissionEvents {
 public:
  // The line calls these from its own thread while the test thread polls Told and Results, so
  // every callback and reader takes m_mutex.
  void Watching(const ConverterWatch& watch) override {
    const std::lock_guard<std::mutex> lock(m_mutex);
    m_told.push_back("watching " + watch.description);
  }
  void Worked(const CommissionResult& result) override {
    const std::lock_guard<std::mutex> lock(m_mutex);
    m_results.push_back(result);
    m_told.push_back("worked " + result.Name() + ": " + result.result);
  }
  void WatchFailed(const std::string& why) override {
    const std::lock_guard<std::mutex> lock(m_mutex);
    m_told.push_back("watch failed: " + why);
  }
  void ReportFailed(const std::string& why) override {
    const std::lock_guard<std::mutex> lock(m_mutex);
    m_told.push_back("report failed: " + why);
  }

  // Returns a copy taken under the lock, so the caller can inspect it while the line keeps
  // appending.
  std::vector<std::string> Told() const {
    const std::lock_guard<std::mutex> lock(m_mutex);
    return m_told;
  }
  std::vector<CommissionResult> Results() const {
    const std::lock_guard<std::mutex> lock(m_mutex);
    return m_results;
  }

 private:
  // Mutable so that the const readers can lock it.
  mutable std::mutex m_mutex;
  std::vector<std::string> m_told;
  std::vector<CommissionResult> m_results;
};

// Runs one CommissionLine on a thread of its own against a temporary folder, and ends it through a
// pipe whose read end the line is given.
class CommissionLineTest : public testing::Test {
 protected:
  void SetUp() override {
    // The line gets the read end; one byte written to the write end by Stop asks it to end.
    ASSERT_EQ(::pipe2(m_stop, O_CLOEXEC), 0);
    fs::create_directories(m_dir / "bench");
    // A machine of its own: no adapters, by-id names or udev records.
    m_setup.roots = {m_dir / "dev", m_dir / "sys", m_dir / "by-id", "/proc", m_dir / "udev"};
    // Lock files go into the temporary folder.
    m_setup.lockDirectory = m_dir.Path();
    m_setup.model = 0;
    // Stands in for the front end's choice of configuration: it records each label, refuses while
    // m_refuse is set, and otherwise copies the held configuration with TranSpace set to 5, so a
    // test can see in the after block that the choice was written.
    m_setup.target = [this](const ConverterConfig& held, ConverterConfig& target,
                            const std::string& label, std::string& refusal) {
      {
        const std::lock_guard<std::mutex> lock(m_labelsMutex);
        m_labels.push_back(label);
      }
      // m_refuse is atomic because the test thread flips it while the line's thread calls this.
      if (m_refuse) {
        refusal = "1 warning with --strict";
        return false;
      }
      target = held;
      target.TranSpace = 5;
      return true;
    };
  }
  void TearDown() override {
    // Stop comes before the join, so a line still running is asked to end and the join does not
    // hang.
    Stop();
    if (m_line.joinable()) m_line.join();
    ::close(m_stop[0]);
    ::close(m_stop[1]);
  }

  // Starts the line on its own thread, watching the bench folder.
  void Run(CommissionLineOptions options, CommissionReport* report = nullptr) {
    std::string error;
    // The watch is built and kept by the fixture before the thread starts, and the thread passes
    // it to the line as *m_watch.
    m_watch = WatchForConverters(m_dir / "bench", m_setup.roots, error);
    ASSERT_TRUE(m_watch) << error;
    m_line = std::thread([this, options, report] {
      CommissionLine line(m_setup, *m_watch, report, options, m_stop[0], m_events);
      m_summary = line.Run();
    });
    // The first event is "watching ...", so waiting for any event means the folder is watched
    // before a test plugs anything in.
    ASSERT_TRUE(test::WaitUntil([&] { return !m_events.Told().empty(); }, 5000ms));
  }
  // Its end; nullopt when it has not ended within the limit.
  std::optional<CommissionSummary> Summary(std::chrono::milliseconds limit = 20000ms) {
    // Waits for m_expected results before joining; the join then returns only once Run has ended,
    // either on its own or after Stop.
    if (!test::WaitUntil([&] { return m_events.Results().size() >= m_expected; }, limit))
      return std::nullopt;
    m_line.join();
    return m_summary;
  }
  // One byte is enough to wake the line; the write's result is not checked.
  void Stop() { (void)::write(m_stop[1], "x", 1); }

  // Plugs a converter in: its terminal appears in the watched folder.
  std::string Plug(const std::string& name, const test::SimProcess& sim) {
    // The link to the simulator's terminal is what the watched folder sees as a converter
    // appearing; the link's path is returned as the device name.
    return m_dir.Link("bench/" + name, sim.PtyPath());
  }

  test::TempDir m_dir;
  int m_stop[2] = {-1, -1};
  CommissionSetup m_setup;
  std::optional<ConverterWatch> m_watch;
  RecordedEvents m_events;
  std::thread m_line;
  CommissionSummary m_summary;
  // How many results Summary waits for before it joins the line's thread.
  std::size_t m_expected = 1;
  std::atomic<bool> m_refuse{false};
  std::mutex m_labelsMutex;
  std::vector<std::string> m_labels;
};

TEST_F(CommissionLineTest, WorksAConverterAsItAppearsAndTellsItsFrontEnd) {
  test::SimProcess sim;
  ASSERT_TRUE(sim.Start({"--model", "A"})) << sim.Error();
  CommissionReport report;
  std::string error;
  ASSERT_TRUE(report.Open(m_dir / "line.csv", error)) << error;
  // With a second option of 1 the test never calls Stop, so Summary's join relies on the line
  // ending by itself after this one converter; "9.9.9" comes back as the report's last column.
  Run({false, 1, "9.9.9"}, &report);
  EXPECT_EQ(m_events.Told(), std::vector<std::string>{"watching " + m_dir / "bench"});

  const std::string device = Plug("line-1", sim);
  const std::optional<CommissionSummary> summary = Summary();
  ASSERT_TRUE(summary);
  EXPECT_TRUE(summary->AllWell());
  EXPECT_EQ(summary->worked, 1u);
  EXPECT_EQ(summary->ok, 1u);

  const std::vector<CommissionResult> results = m_events.Results();
  ASSERT_EQ(results.size(), 1u);
  const CommissionResult& result = results[0];
  EXPECT_EQ(result.device, device);
  EXPECT_TRUE(result.ok);
  EXPECT_EQ(result.result, "written and verified");
  EXPECT_TRUE(result.differences.empty());
  ASSERT_TRUE(result.before && result.after);
  ConverterConfig before, after;
  DecodeParameterBlock(*result.before, before);
  DecodeParameterBlock(*result.after, after);
  // The converter did not already hold 5, so the after value shows the write took effect.
  EXPECT_NE(before.TranSpace, 5);
  EXPECT_EQ(after.TranSpace, 5) << "the front end's choice reached the converter";
  // The label the target callback received is the device's name followed by ": ".
  EXPECT_EQ(m_labels, std::vector<std::string>{"line-1: "});

  const std::string text = test::FileText(m_dir / "line.csv");
  // rfind at position 0 returning 0 means the report starts with the header line.
  EXPECT_EQ(text.rfind(std::string(CommissionReportHeader()) + "\n", 0), 0u) << text;
  EXPECT_NE(text.find("," + device + ",,,,TORVIK-A,written and verified,"), std::string::npos)
      << text;
  // The last seven characters are the version column from the options plus the row's line end.
  EXPECT_EQ(text.substr(text.size() - 7), ",9.9.9\n") << text;
}

TEST_F(CommissionLineTest, WhatWentWrongIsAResultForTheFrontEndToSay) {
  test::SimProcess refused, forgetful;
  ASSERT_TRUE(refused.Start({"--model", "A"})) << refused.Error();
  ASSERT_TRUE(forgetful.Start({"--model", "A", "--forget-writes"})) << forgetful.Error();
  // The front end's wording replaces the line's own text for a device that cannot be opened; the
  // line still puts "Invalid serial port! " before it.
  m_setup.openFailureWords = [](const OpenFailure& failure) {
    return "in the front end's words: " + failure.device;
  };
  m_expected = 3;
  // With no count the line does not end by itself, so the test ends it with Stop after the third
  // result.
  Run({false, std::nullopt, "9.9.9"});

  // The first converter is refused by the target callback, so nothing is written and the result
  // has no after block.
  m_refuse = true;
  Plug("line-1", refused);
  ASSERT_TRUE(test::WaitUntil([&] { return m_events.Results().size() == 1; }, 15000ms));
  // Reset before the second plug, so the forgetful converter is written to and then fails
  // verification.
  m_refuse = false;
  Plug("line-2", forgetful);
  ASSERT_TRUE(test::WaitUntil([&] { return m_events.Results().size() == 2; }, 15000ms));
  // An empty regular file is not a terminal, so opening it fails and gives the third result.
  const std::string notATerminal = m_dir.Write("bench/line-3", "");
  ASSERT_TRUE(test::WaitUntil([&] { return m_events.Results().size() == 3; }, 15000ms));
  Stop();
  const std::optional<CommissionSummary> summary = Summary();
  ASSERT_TRUE(summary);
  EXPECT_FALSE(summary->AllWell());
  EXPECT_EQ(summary->worked, 3u);
  EXPECT_EQ(summary->failed, 3u);

  const std::vector<CommissionResult> results = m_events.Results();
  ASSERT_EQ(results.size(), 3u);
  EXPECT_EQ(results[0].result, "nothing written: 1 warning with --strict");
  EXPECT_FALSE(results[0].after);
  EXPECT_EQ(results[1].result, "verify failed: 1 field differs from what was written");
  ASSERT_EQ(results[1].differences.size(), 1u);
  // The target callback wrote 5; the converter started with --forget-writes still holds 2.
  EXPECT_EQ(DescribeDifference(results[1].differences[0]), "TranSpace: wrote 5, converter holds 2");
  EXPECT_EQ(results[2].result, "Invalid serial port! in the front end's words: " + notATerminal);
}

}  // namespace
}  // namespace corvane
