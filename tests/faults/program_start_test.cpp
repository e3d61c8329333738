// Both window programs, run as they ship, start to their first shown window
// on the offscreen platform whatever the user's settings file holds, and
// end cleanly: CORVANE_EXIT_AFTER_SHOW has them say "shown" and quit.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <fstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

struct Started {
  std::string out;
  int status = -1;  // exit status; 128 + signal when a signal ended it
};

// Runs `program` with `env` added to the environment and standard error
// discarded; killed after `limit`.
Started RunProgram(const std::string& program, const std::vector<std::string>& env,
                   std::chrono::seconds limit) {
  Started started;
  std::vector<std::string> strings;
  for (char** e = environ; *e; ++e) strings.emplace_back(*e);
  strings.insert(strings.end(), env.begin(), env.end());
  std::vector<char*> envp;
  for (std::string& s : strings) envp.push_back(s.data());
  envp.push_back(nullptr);
  std::string path = program;
  char* argv[] = {path.data(), nullptr};

  int out[2];
  if (pipe2(out, O_CLOEXEC) != 0) return started;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  pid_t pid = -1;
  const int spawned = posix_spawn(&pid, path.c_str(), &actions, nullptr, argv, envp.data());
  posix_spawn_file_actions_destroy(&actions);
  ::close(out[1]);
  if (spawned != 0) {
    ::close(out[0]);
    return started;
  }
  const auto deadline = Clock::now() + limit;
  char buffer[256];
  for (;;) {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
    if (left.count() <= 0) {
      ::kill(pid, SIGKILL);
      break;
    }
    pollfd p{out[0], POLLIN, 0};
    if (::poll(&p, 1, static_cast<int>(left.count())) <= 0) continue;
    const ssize_t n = ::read(out[0], buffer, sizeof buffer);
    if (n <= 0) break;
    started.out.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(out[0]);
  int status = 0;
  if (::waitpid(pid, &status, 0) == pid)
    started.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return started;
}

class ProgramStartTest : public testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "corvane-start-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    m_home = pattern;
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(m_home, ec);
  }

  fs::path Settings() const { return m_home / "config/CORVANE/CORVANE.conf"; }

  void WriteSettings(const std::string& bytes) const {
    fs::create_directories(Settings().parent_path());
    std::ofstream(Settings(), std::ios::binary) << bytes;
  }

  Started Start(const char* program) const {
    return RunProgram(program,
                      {"QT_QPA_PLATFORM=offscreen", "CORVANE_EXIT_AFTER_SHOW=1",
                       "XDG_CONFIG_HOME=" + (m_home / "config").string(),
                       "XDG_RUNTIME_DIR=" + m_home.string()},
                      std::chrono::seconds(15));
  }

  fs::path m_home;
};

std::string Garbage(std::size_t size) {
  std::string bytes(size, '\0');
  std::uint32_t state = 7;
  for (char& b : bytes) {
    state = state * 1103515245u + 12345u;
    b = static_cast<char>(state >> 16);
  }
  return bytes;
}

TEST_F(ProgramStartTest, BothBuildsShowTheirWindowWhateverTheSettingsHold) {
  struct Case {
    const char* name;
    std::function<void()> plant;
  };
  const Case cases[] = {
      {"no settings at all", [] {}},
      {"binary garbage", [&] { WriteSettings(Garbage(128 * 1024)); }},
      {"indices outside every list, a huge text",
       [&] {
         WriteSettings("[CORVANE]\nCanBaudrate=99\nTranMode=-5\nDeviceType=7\nConfigPort=-1\n"
                       "CanID=" + std::string(1024 * 1024, 'A') + "\n[Ports]\nCOM1=\x01\xff\n");
       }},
      {"a directory where the file belongs", [&] { fs::create_directories(Settings()); }},
      // Nobody will ever write into it: reading it would wait for good.
      {"a FIFO where the file belongs",
       [&] {
         fs::create_directories(Settings().parent_path());
         ASSERT_EQ(::mkfifo(Settings().c_str(), 0600), 0);
       }},
  };
  for (const Case& c : cases) {
    c.plant();
    for (const char* program : {CORVANE_PATH, CORVANE_ZH_PATH}) {
      SCOPED_TRACE(std::string(c.name) + ", " + program);
      const Started started = Start(program);
      EXPECT_EQ(started.out, "shown\n");
      EXPECT_EQ(started.status, 0);
    }
    std::error_code ec;
    fs::remove_all(m_home / "config", ec);
  }
}

}  // namespace
