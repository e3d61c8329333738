// Both window programs as a screen reader meets them: through Qt's AT-SPI
// bridge on a private X11 desktop, read with libatspi over the session's
// accessibility bus. The run needs a D-Bus session bus of its own
// (dbus-run-session); the accessibility bus starts from it on demand.
//
// Checked: the application shows up in the registry (polled with a
// deadline), its window is a frame, every focusable control on show has a
// name in the build's language without accelerator marks or colons, and
// the number fields are spin buttons with a value and their arrows' range.
#include <atspi/atspi.h>
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "backgroundprocess.h"
#include "waituntil.h"
#include "x11session.h"

namespace corvane::test {
namespace {

using namespace std::chrono_literals;

X11Session* g_desktop = nullptr;
std::string g_sessionBus;

// A GObject reference released at the end of its scope.
template <class T>
struct Ref {
  T* p = nullptr;
  explicit Ref(T* object = nullptr) : p(object) {}
  Ref(Ref&& other) noexcept : p(other.p) { other.p = nullptr; }
  Ref(const Ref&) = delete;
  ~Ref() {
    if (p) g_object_unref(p);
  }
  T* get() const { return p; }
  explicit operator bool() const { return p != nullptr; }
};

std::string Take(gchar* text) {
  std::string s = text ? text : "";
  g_free(text);
  return s;
}

std::string NameOf(AtspiAccessible* a) {
  return Take(atspi_accessible_get_name(a, nullptr));
}

bool HasState(AtspiAccessible* a, AtspiStateType state) {
  Ref<AtspiStateSet> set(atspi_accessible_get_state_set(a));
  return set && atspi_state_set_contains(set.get(), state);
}

// Every node below `root`, depth first, `root` included.
void Walk(AtspiAccessible* root, const std::function<void(AtspiAccessible*)>& visit,
          int depth = 0) {
  visit(root);
  if (depth > 30) return;
  const gint count = atspi_accessible_get_child_count(root, nullptr);
  for (gint i = 0; i < count; ++i) {
    Ref<AtspiAccessible> child(atspi_accessible_get_child_at_index(root, i, nullptr));
    if (child) Walk(child.get(), visit, depth + 1);
  }
}

// The application whose process is `pid`, once it has registered.
Ref<AtspiAccessible> FindApplication(pid_t pid) {
  Ref<AtspiAccessible> desktop(atspi_get_desktop(0));
  const gint count = atspi_accessible_get_child_count(desktop.get(), nullptr);
  for (gint i = 0; i < count; ++i) {
    Ref<AtspiAccessible> app(atspi_accessible_get_child_at_index(desktop.get(), i, nullptr));
    if (app && atspi_accessible_get_process_id(app.get(), nullptr) == static_cast<guint>(pid))
      return app;
  }
  return Ref<AtspiAccessible>();
}

struct Control {
  std::string name;
  AtspiRole role;
  bool focusable;
  bool showing;
  double minimum = 0, maximum = 0;
  bool hasValue = false;
};

std::vector<Control> Controls(AtspiAccessible* app) {
  std::vector<Control> controls;
  Walk(app, [&](AtspiAccessible* a) {
    Control c{NameOf(a), atspi_accessible_get_role(a, nullptr), HasState(a, ATSPI_STATE_FOCUSABLE),
              HasState(a, ATSPI_STATE_SHOWING)};
    if (Ref<AtspiValue> value{atspi_accessible_get_value_iface(a)}) {
      c.hasValue = true;
      c.minimum = atspi_value_get_minimum_value(value.get(), nullptr);
      c.maximum = atspi_value_get_maximum_value(value.get(), nullptr);
    }
    controls.push_back(c);
  });
  return controls;
}

struct BuildCase {
  const char* program;
  const char* application;
  std::map<std::string, AtspiRole> expected;  // names that must be there
  std::map<std::string, std::pair<double, double>> spinButtons;
};

class AtspiTest : public testing::TestWithParam<BuildCase> {
 protected:
  void SetUp() override {
    ASSERT_TRUE(home.isValid());
    const std::string config = home.filePath(QStringLiteral("config")).toStdString();
    ASSERT_TRUE(
        program.Start({GetParam().program},
                      {"QT_QPA_PLATFORM=xcb", "QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1",
                       "DBUS_SESSION_BUS_ADDRESS=" + g_sessionBus, "XDG_CONFIG_HOME=" + config,
                       "XDG_RUNTIME_DIR=" + home.path().toStdString()}))
        << program.Error();
    ASSERT_TRUE(g_desktop->WaitForWindow({program.Pid(), "^Linkwright v2.0$"}));
    // The bridge registers once the event loop runs; ask until it is there.
    ASSERT_TRUE(WaitUntil([&] { return bool(FindApplication(program.Pid())); }, 30s))
        << "the application never showed up in the AT-SPI registry\n"
        << program.Output();
  }

  QTemporaryDir home;
  BackgroundProcess program;
};

TEST_P(AtspiTest, ControlsAreNamedAndNumberFieldsAreSpinButtons) {
  const BuildCase& c = GetParam();
  Ref<AtspiAccessible> app = FindApplication(program.Pid());
  ASSERT_TRUE(app);
  EXPECT_EQ(NameOf(app.get()), c.application);

  // Qt fills the tree in as it is asked; ask until the window's controls
  // are there.
  std::vector<Control> controls;
  ASSERT_TRUE(WaitUntil(
      [&] {
        controls = Controls(app.get());
        for (const auto& [name, role] : c.expected) {
          bool found = false;
          for (const Control& control : controls)
            found = found || (control.name == name && control.role == role);
          if (!found) return false;
        }
        return true;
      },
      30s));

  int frames = 0;
  int focusable = 0;
  static const std::regex accelerator(R"(\((&)?[A-Za-z0-9]\)$|（[A-Za-z0-9]）$)");
  for (const Control& control : controls) {
    if (control.role == ATSPI_ROLE_FRAME && control.name == "Linkwright v2.0") ++frames;
    if (!control.focusable || !control.showing) continue;
    ++focusable;
    SCOPED_TRACE(control.name);
    EXPECT_FALSE(control.name.empty());
    EXPECT_EQ(control.name.find('&'), std::string::npos);
    EXPECT_FALSE(control.name.ends_with(":") || control.name.ends_with("："));
    EXPECT_FALSE(std::regex_search(control.name, accelerator));
  }
  EXPECT_EQ(frames, 1);
  EXPECT_GE(focusable, 12);

  for (const auto& [name, range] : c.spinButtons) {
    SCOPED_TRACE(name);
    bool found = false;
    for (const Control& control : controls) {
      if (control.name != name || control.role != ATSPI_ROLE_SPIN_BUTTON) continue;
      found = true;
      EXPECT_TRUE(control.hasValue);
      EXPECT_EQ(control.minimum, range.first);
      EXPECT_EQ(control.maximum, range.second);
    }
    EXPECT_TRUE(found);
  }
}

INSTANTIATE_TEST_SUITE_P(Builds, AtspiTest,
                         testing::Values(BuildCase{CORVANE_PATH,
                                                   "corvane",
                                                   {{"Device", ATSPI_ROLE_COMBO_BOX},
                                                    {"COM Port", ATSPI_ROLE_COMBO_BOX},
                                                    {"Connect", ATSPI_ROLE_PUSH_BUTTON},
                                                    {"Read", ATSPI_ROLE_PUSH_BUTTON},
                                                    {"Conversion Mode", ATSPI_ROLE_COMBO_BOX}},
                                                   {{"Interval between two frames", {2, 10}},
                                                    {"Offset", {0, 7}},
                                                    {"Length", {1, 4}}}},
                                         BuildCase{CORVANE_ZH_PATH,
                                                   "corvane-zh",
                                                   {{"设备", ATSPI_ROLE_COMBO_BOX},
                                                    {"串口号", ATSPI_ROLE_COMBO_BOX},
                                                    {"连接设备", ATSPI_ROLE_PUSH_BUTTON},
                                                    {"读配置", ATSPI_ROLE_PUSH_BUTTON},
                                                    {"转换模式", ATSPI_ROLE_COMBO_BOX}},
                                                   {{"串行帧之间的时间间隔为每隔", {2, 10}},
                                                    {"起始偏移", {0, 7}},
                                                    {"长度", {1, 4}}}}),
                         [](const testing::TestParamInfo<BuildCase>& info) {
                           return std::string(info.param.application) == "corvane" ? "English"
                                                                                   : "Chinese";
                         });

}  // namespace
}  // namespace corvane::test

// The desktop comes up once for the run; the session bus is the one
// dbus-run-session started, which the desktop's own programs do not use.
int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  if (GTEST_FLAG_GET(list_tests)) return RUN_ALL_TESTS();
  const char* bus = std::getenv("DBUS_SESSION_BUS_ADDRESS");
  if (!bus || !*bus) {
    std::fprintf(stderr, "no D-Bus session bus: run under dbus-run-session\n");
    return 1;
  }
  corvane::test::g_sessionBus = bus;
  corvane::test::X11Session desktop;
  if (!desktop.Start()) {
    std::fprintf(stderr, "no X11 desktop for the tests: %s\n", desktop.Error().c_str());
    return 1;
  }
  corvane::test::g_desktop = &desktop;
  // libatspi in this process finds the accessibility bus through it.
  ::setenv("DBUS_SESSION_BUS_ADDRESS", corvane::test::g_sessionBus.c_str(), 1);
  if (atspi_init() < 0) {
    std::fprintf(stderr, "atspi_init failed\n");
    return 1;
  }
  const int result = RUN_ALL_TESTS();
  atspi_exit();
  return result;
}
