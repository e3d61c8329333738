// Both windows of the Windows build under Wine on a private X11 desktop
// (Xvfb and openbox), in a Wine prefix of their own whose COM ports are
// torvik-sim's pseudo-terminals: each starts with every DLL it needs and
// draws its texts (a screenshot of each is kept), Connect, Read, Write and
// Default reach the simulator, the profile is the registry's, and the
// result boxes, the close question and Undo answer real keys. The
// installer installs both, the installed window starts, and the
// uninstaller leaves nothing behind.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "configfields.h"
#include "converterconfig.h"
#include "hexbytes.h"
#include "parameterblock.h"
#include "simprocess.h"
#include "winedesktop.h"

namespace corvane::test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// A block unlike the factory one in every page. Its bit-rate pair (00 14)
// is not its preset's (20 K, 18 1C): the converter holds it as sent, and
// the window asks before writing it back.
constexpr const char* kOtherBlock =
    "01 08 01 02 03 00 14 00 12 34 56 78 00 00 00 FF 02 01 05 01 01 80 FF FF FF F8 04 02";
constexpr const char* kFactoryBlock =
    "06 08 01 00 0A 01 1C 01 00 00 00 00 FF FF FF FF 01 00 02 00 00 00 00 00 00 00 01 00";

struct WindowBuild {
  const char* name;
  const char* exe;
  const char* boxCaption;
  Build build;
};

std::ostream& operator<<(std::ostream& os, const WindowBuild& b) {
  return os << b.name;
}

const WindowBuild kEnglish{"English", CORVANE_EXE, "Configration", Build::English};
const WindowBuild kChinese{"Chinese", CORVANE_ZH_EXE, "配置", Build::Chinese};

// The blocks of the write requests a simulator's --trace shows, in order.
std::vector<std::string> WrittenBlocks(const std::string& trace) {
  std::vector<std::string> blocks;
  for (auto at = trace.find(kWriteRequestTrace); at != std::string::npos;
       at = trace.find(kWriteRequestTrace, at + 1)) {
    const std::size_t start = at + kWriteRequestTrace.size() + 1;
    blocks.push_back(trace.substr(start, kParameterBlockSize * 3 - 1));
  }
  return blocks;
}

ParameterBlock BlockOf(const std::string& hex) {
  const std::vector<std::uint8_t> bytes = Bytes(hex);
  ParameterBlock block{};
  std::copy(bytes.begin(), bytes.end(), block.begin());
  return block;
}

// The profile's values as the converter's block `hex` gives them.
ConverterConfig ConfigOfBlock(const std::string& hex, Build build) {
  ConverterConfig config = FactoryConfig(build);
  DecodeParameterBlock(BlockOf(hex), config);
  return config;
}

class WineWindowTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(Desktop().Ready()) << Desktop().Error();
    Desktop().ClearProfile();
  }

  // A window a failed test left is ended, so the next test finds its own.
  void TearDown() override {
    window.Stop();
    Desktop().X().WaitForNoWindow({0, "^Linkwright v2.0$"}, 10s);
  }

  // Default on the keyboard's default key, from the Conversion page's mode
  // list: the focus is off the device bar's Connect button, which the key
  // would press.
  void Default() {
    ASSERT_TRUE(Desktop().X().Activate(mainWindow));
    ASSERT_TRUE(Desktop().X().Key("alt+m Return"));
  }

  void StartConverter(const std::vector<std::string>& args = {}) {
    std::vector<std::string> traced = args;
    traced.push_back("--trace");
    ASSERT_TRUE(sim.Start(traced, /*captureStderr=*/true)) << sim.Error();
    ASSERT_TRUE(Desktop().LinkCom(kCom, sim.PtyPath()));
  }

  // Starts the window with COM3 chosen through the profile; waits for it
  // and gives it the focus.
  void StartWindow(const WindowBuild& b, const std::string& exe = {}) {
    Desktop().SetProfileInt("ConfigPort", kCom - 1);
    ASSERT_TRUE(Desktop().StartProgram(window, exe.empty() ? b.exe : exe)) << window.Error();
    const auto found = Desktop().X().WaitForWindow({0, "^Linkwright v2.0$"}, 60s);
    ASSERT_TRUE(found) << window.Output();
    mainWindow = *found;
    ASSERT_TRUE(Desktop().X().Activate(mainWindow));
  }

  // A window that has just come up under Wine can drop the first key it is
  // sent; Alt+C is pressed again only once a press has had ample time to
  // open the port, so a second press never disconnects a slow first one.
  void Connect(const WindowBuild& b) {
    const auto held = [&] { return Desktop().PortHeld(sim.PtyPath(), sim.Pid()); };
    bool connected = false;
    for (int attempt = 0; attempt < 3 && !connected; ++attempt) {
      ASSERT_TRUE(Desktop().X().Activate(mainWindow));
      ASSERT_TRUE(Desktop().X().Key("alt+c"));
      connected = WaitUntil(held, 20s);
    }
    ASSERT_TRUE(connected) << window.Output();
    // The Chinese build probes the converter before it counts as connected.
    if (b.build == Build::Chinese) {
      ASSERT_TRUE(WaitUntil([&] { return CountInTrace(sim.Stderr(), "tx F7 F8 02 13") > 0; }, 30s))
          << sim.Stderr();
    }
  }

  // Presses `keys` until the converter sees one more `frame`: a key that
  // comes while the window still finishes an exchange is not taken.
  void PressFor(const std::string& keys, const std::string& frame) {
    const int before = CountInTrace(sim.Stderr(), frame);
    for (int attempt = 0; attempt < 3; ++attempt) {
      ASSERT_TRUE(Desktop().X().Activate(mainWindow));
      ASSERT_TRUE(Desktop().X().Key(keys));
      if (WaitUntil([&] { return CountInTrace(sim.Stderr(), frame) > before; }, 5s)) return;
    }
    FAIL() << keys << " sent no " << frame << "\n" << sim.Stderr();
  }

  // Waits for the result box (or the close question), answers it with
  // `keys` and waits until it has gone; the main window then has the focus
  // again unless the answer closes it.
  void AnswerBox(const WindowBuild& b, const std::string& keys, bool closesWindow = false) {
    const std::string caption = std::string("^") + b.boxCaption + "$";
    const auto box = Desktop().X().WaitForWindow({0, caption}, 20s);
    if (!box) Desktop().Screenshot(fs::path(CORVANE_WINE_SCREENSHOTS) / "no-box.png");
    ASSERT_TRUE(box) << window.Output() << sim.Stderr();
    ASSERT_TRUE(Desktop().X().Activate(*box));
    ASSERT_TRUE(Desktop().X().Key(keys));
    ASSERT_TRUE(Desktop().X().WaitForNoWindow({0, caption}, 30s));
    if (!closesWindow)
      ASSERT_TRUE(WaitUntil([&] { return Desktop().X().Activate(mainWindow); }, 10s));
  }

  // Presses Alt+R (Read) or Alt+W (Write) on the main window and answers
  // the box that follows. A Write of values the window checks first asks
  // before: see AskBeforeWrite.
  void Command(const WindowBuild& b, const std::string& keys) {
    PressFor(keys, keys == "alt+r" ? kReadRequestTrace : kWriteRequestTrace);
    AnswerBox(b, "Return");
  }

  // Presses Alt+W until the window asks before the Write (the pages show
  // values the converter would not hold as shown) and keeps the question's
  // window; nothing is sent while it asks.
  void AskBeforeWrite(const WindowBuild& b) {
    const X11Session::WindowQuery box{0, std::string("^") + b.boxCaption + "$"};
    for (int attempt = 0; attempt < 3; ++attempt) {
      ASSERT_TRUE(Desktop().X().Activate(mainWindow));
      ASSERT_TRUE(Desktop().X().Key("alt+w"));
      if (const auto found = Desktop().X().WaitForWindow(box, 10s)) {
        question = *found;
        return;
      }
    }
    FAIL() << "alt+w asked nothing\n" << sim.Stderr();
  }

  // Answers the question AskBeforeWrite keeps with "Write anyway" (Alt+W in
  // both builds), waits for the write it lets through and answers the
  // result box that follows the question.
  void WriteAnyway(const WindowBuild& b) {
    const std::string caption = std::string("^") + b.boxCaption + "$";
    const int before = CountInTrace(sim.Stderr(), kWriteRequestTrace);
    ASSERT_TRUE(Desktop().X().Activate(question));
    ASSERT_TRUE(Desktop().X().Key("alt+w"));
    ASSERT_TRUE(
        WaitUntil([&] { return CountInTrace(sim.Stderr(), kWriteRequestTrace) > before; }, 30s))
        << "Write anyway sent nothing\n"
        << sim.Stderr();
    // The result box has the question's caption: it is the next window.
    ASSERT_TRUE(WaitUntil(
        [&] {
          const std::vector<X11Session::WindowId> boxes = Desktop().X().FindWindows({0, caption});
          return std::find(boxes.begin(), boxes.end(), question) == boxes.end();
        },
        30s));
    AnswerBox(b, "Return");
  }

  void CloseWindow() {
    ASSERT_TRUE(Desktop().X().Activate(mainWindow));
    ASSERT_TRUE(Desktop().X().Key("alt+F4"));
    EXPECT_EQ(window.WaitForExit(30s), 0) << window.Output();
  }

  // The profile holds the record's 22 values that every profile has held,
  // and the kept mask's values beside them, each of its kind.
  void ExpectProfile(const ConverterConfig& expected) {
    const std::map<std::string, RegValue> values = Desktop().ProfileValues();
    for (std::size_t i = 0; i < kConfigFields.size(); ++i) {
      const ConfigField& field = kConfigFields[i];
      const auto it = values.find(std::string(field.key));
      ASSERT_NE(it, values.end()) << field.key << " is not in the profile";
      if (const auto* number = std::get_if<std::int32_t ConverterConfig::*>(&field.member)) {
        EXPECT_EQ(it->second.type, "REG_DWORD") << field.key;
        if (i < kOriginalValues) {
          EXPECT_EQ(static_cast<std::int32_t>(std::stoul(it->second.data, nullptr, 16)),
                    expected.**number)
              << field.key;
        }
      } else {
        EXPECT_EQ(it->second.type, "REG_SZ") << field.key;
        if (i < kOriginalValues) {
          EXPECT_EQ(it->second.data,
                    expected.*std::get<std::string ConverterConfig::*>(field.member))
              << field.key;
        }
      }
    }
  }

  static constexpr std::size_t kOriginalValues = 22;
  static constexpr int kCom = 3;
  SimProcess sim;
  BackgroundProcess window;
  X11Session::WindowId mainWindow = 0;
  X11Session::WindowId question = 0;  // the last AskBeforeWrite's
};

class EachBuildTest : public WineWindowTest, public testing::WithParamInterface<WindowBuild> {};

// The window comes up with the DLLs the installed folder holds and nothing
// else; its screenshot shows the pages' texts in a sans font, in Chinese
// for the Chinese build.
TEST_P(EachBuildTest, StartsWithEveryDllItNeeds) {
  const WindowBuild& b = GetParam();
  StartWindow(b);
  const fs::path shot =
      fs::path(CORVANE_WINE_SCREENSHOTS) / (std::string("corvane-") + b.name + ".png");
  EXPECT_TRUE(Desktop().Screenshot(shot)) << shot;
  std::cout << "screenshot: " << shot.string() << "\n";
  // Wine reports a DLL it cannot find, or one that lacks an entry point.
  EXPECT_EQ(window.Output().find("err:module"), std::string::npos) << window.Output();
  CloseWindow();
}

TEST_P(EachBuildTest, ConnectReadWriteAndDefaultReachTheConverter) {
  const WindowBuild& b = GetParam();
  StartConverter({"--block", kOtherBlock});
  StartWindow(b);
  Connect(b);

  Command(b, "alt+r");
  EXPECT_EQ(CountInTrace(sim.Stderr(), kReadRequestTrace), 1) << sim.Stderr();
  ConverterConfig read = ConfigOfBlock(kOtherBlock, b.build);
  read.ConfigPort = kCom - 1;
  ExpectProfile(read);

  // What the pages show after the Read goes back unchanged, once the
  // question about the bit-rate pair is answered; a screenshot of the
  // question is kept.
  AskBeforeWrite(b);
  EXPECT_TRUE(Desktop().Screenshot(fs::path(CORVANE_WINE_SCREENSHOTS) /
                                   (std::string("question-") + b.name + ".png")));
  WriteAnyway(b);
  Default();
  Command(b, "alt+w");
  const std::vector<std::string> written = WrittenBlocks(sim.Stderr());
  ASSERT_EQ(written.size(), 2U) << sim.Stderr();
  EXPECT_EQ(written[0], Hex(EncodeParameterBlock(read)));
  EXPECT_EQ(written[1], kFactoryBlock);
  CloseWindow();
}

INSTANTIATE_TEST_SUITE_P(Builds, EachBuildTest, testing::Values(kEnglish, kChinese),
                         [](const auto& info) { return std::string(info.param.name); });

// A profile as the original program left it, written with `wine reg add`
// at its key: the 22 values with their kinds and nothing else. The pages
// show it (a Write sends it), but for a value of the wrong kind; the
// Write's save adds the kept mask's values beside them.
TEST_F(WineWindowTest, AnOriginalProfileIsWhatThePagesShow) {
  ConverterConfig profile = ConfigOfBlock(kOtherBlock, Build::English);
  profile.ConfigPort = kCom - 1;
  for (std::size_t i = 0; i < kOriginalValues; ++i) {
    const ConfigField& field = kConfigFields[i];
    if (const auto* number = std::get_if<std::int32_t ConverterConfig::*>(&field.member))
      Desktop().SetProfileInt(std::string(field.key), profile.**number);
    else
      Desktop().SetProfileText(std::string(field.key),
                               profile.*std::get<std::string ConverterConfig::*>(field.member));
  }
  // A value of another kind than its own counts as missing: its default.
  Desktop().SetProfileText("TranSpace", "9");
  profile.TranSpace = ProfileDefaults().TranSpace;
  ASSERT_EQ(Desktop().ProfileValues().size(), kOriginalValues);
  // Connecting enables the pages, and the CAN page's rules then put the
  // stored bit rate's register pair in.
  const BtrPreset* preset = BtrPresetOf(profile.CanBaudrate);
  ASSERT_NE(preset, nullptr);
  profile.CanBTR0 = std::string(preset->btr0);
  profile.CanBTR1 = std::string(preset->btr1);
  StartConverter();
  StartWindow(kEnglish);
  Connect(kEnglish);
  Command(kEnglish, "alt+w");
  const std::vector<std::string> written = WrittenBlocks(sim.Stderr());
  ASSERT_EQ(written.size(), 1U) << sim.Stderr();
  EXPECT_EQ(written[0], Hex(EncodeParameterBlock(profile)));
  // The extra values follow the stored mask and code, as for a profile
  // without them.
  ExpectProfile(profile);
  CloseWindow();
}

// The result box closes on Enter, Undo (Ctrl+Z) takes a Default back, the
// question before a Write sends nothing on Esc and the values on Write
// anyway, and closing with unwritten changes asks first: Esc keeps the
// window, Discard closes it without writing.
TEST_F(WineWindowTest, BoxesUndoAndTheCloseQuestionAnswerKeys) {
  StartConverter({"--block", kOtherBlock});
  StartWindow(kEnglish);
  Connect(kEnglish);
  Command(kEnglish, "alt+r");

  Default();
  ASSERT_TRUE(Desktop().X().Key("ctrl+z"));  // and back
  AskBeforeWrite(kEnglish);                  // the block's bit-rate pair
  AnswerBox(kEnglish, "Escape");
  AskBeforeWrite(kEnglish);
  WriteAnyway(kEnglish);
  std::vector<std::string> written = WrittenBlocks(sim.Stderr());
  ASSERT_EQ(written.size(), 1U) << "Esc wrote, or Write anyway did not\n" << sim.Stderr();
  EXPECT_EQ(written[0], kOtherBlock) << "Undo did not take the Default back";

  Default();  // unwritten changes
  ASSERT_TRUE(Desktop().X().Key("alt+F4"));
  AnswerBox(kEnglish, "Escape");
  EXPECT_FALSE(window.WaitForExit(0ms)) << "Cancel closed the window";
  ASSERT_TRUE(Desktop().X().Key("alt+F4"));
  AnswerBox(kEnglish, "alt+d", /*closesWindow=*/true);
  EXPECT_EQ(window.WaitForExit(30s), 0) << window.Output();
  EXPECT_EQ(WrittenBlocks(sim.Stderr()).size(), 1U) << "Discard wrote";
}

// The COM list's tooltips come from the system's own list of the ports
// present, which every serial driver keeps up to date; here a port is
// added to that list and taken away again.
TEST_F(WineWindowTest, PresentPortsAreTheSystemsList) {
  const std::string list = "HKLM\\HARDWARE\\DEVICEMAP\\SERIALCOMM";
  const auto present = [] { return Desktop().Run({WIN32_PORTLIST_CHECK_EXE}).out; };
  const std::string before = present();
  EXPECT_EQ(before.find("7\r\n"), std::string::npos) << before;
  ASSERT_EQ(
      Desktop().Run({"reg", "add", list, "/v", "\\Device\\TestSerial", "/d", "COM7", "/f"}).status,
      0);
  EXPECT_NE(present().find("7\r\n"), std::string::npos);
  Desktop().Run({"reg", "delete", list, "/v", "\\Device\\TestSerial", "/f"});
  EXPECT_EQ(present(), before);
}

// setup.exe /S installs both windows, the command-line tool, a Start-menu
// entry per language and the uninstaller registered with Windows; the
// installed window starts; uninstall.exe /S removes every file again.
TEST_F(WineWindowTest, InstallerInstallsAndUninstallsWithoutLeftovers) {
  ASSERT_TRUE(fs::exists(CORVANE_SETUP_EXE)) << CORVANE_SETUP_EXE;
  const fs::path folder = Desktop().DriveC() / "Program Files" / "CORVANE";
  const fs::path menu = Desktop().DriveC() / "ProgramData" / "Microsoft" / "Windows" /
                        "Start Menu" / "Programs" / "Linkwright";
  ASSERT_FALSE(fs::exists(folder));
  EXPECT_EQ(Desktop().Run({CORVANE_SETUP_EXE, "/S"}, 120s).status, 0);
  for (const char* file : {"corvane.exe", "corvane-zh.exe", "corvane-cli.exe", "uninstall.exe",
                           "Qt6Core.dll", "platforms/qwindows.dll"})
    EXPECT_TRUE(fs::exists(folder / file)) << file;
  EXPECT_TRUE(fs::exists(menu / "Linkwright (English).lnk"));
  EXPECT_TRUE(fs::exists(menu / "Linkwright (中文).lnk"));
  const std::string key = "HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\CORVANE";
  EXPECT_NE(Desktop().Run({"reg", "query", key, "/v", "UninstallString"}).out.find("uninstall.exe"),
            std::string::npos);

  StartWindow(kChinese, (folder / "corvane-zh.exe").string());
  CloseWindow();

  // The uninstaller hands over to a copy of itself and returns at once.
  EXPECT_EQ(Desktop().Run({(folder / "uninstall.exe").string(), "/S"}, 120s).status, 0);
  EXPECT_TRUE(WaitUntil([&] { return !fs::exists(folder) && !fs::exists(menu); }, 60s,
                        [] { std::this_thread::sleep_for(200ms); }))
      << "left behind in " << folder;
  EXPECT_NE(Desktop().Run({"reg", "query", key}).status, 0) << "the uninstall key stays";
}

}  // namespace
}  // namespace corvane::test
