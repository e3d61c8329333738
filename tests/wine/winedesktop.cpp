#include "winedesktop.h"

#include <unistd.h>

#include <regex>
#include <sstream>
#include <system_error>

namespace corvane::test {
namespace {

namespace fs = std::filesystem;

// Where the program's profile is: the company key as an ANSI program makes
// it from its 30 bytes of code page 936, here read in code page 1252 (Wine
// in the C.UTF-8 locale is an English system), then the program and the
// section.
const std::string kCompanyKey = "Software\\Ó¦ÓÃ³ÌÐòÏòµ¼Éú³ÉµÄ±¾µØÓ¦ÓÃ³ÌÐò";
const std::string kProfileKey = "HKCU\\" + kCompanyKey + "\\CORVANE\\CORVANE";

// What Windows maps the fonts Qt asks for to, here: the dialog and message
// fonts to a sans font, the Chinese fonts of Qt's fallback list to a CJK
// font that fontconfig finds.
const std::vector<std::pair<std::string, std::string>> kFontSubstitutes = {
    {"MS Shell Dlg", "DejaVu Sans"},
    {"MS Shell Dlg 2", "DejaVu Sans"},
    {"Tahoma", "DejaVu Sans"},
    {"Segoe UI", "DejaVu Sans"},
    {"SimSun", "WenQuanYi Micro Hei"},
    {"Microsoft YaHei", "WenQuanYi Micro Hei"},
    {"Microsoft YaHei UI", "WenQuanYi Micro Hei"}};

}  // namespace

WineDesktop::~WineDesktop() {
  if (!m_prefix.empty())
    RunChild({CORVANE_WINESERVER, "-k"}, Environment(), std::chrono::seconds(30));
}

std::vector<std::string> WineDesktop::Environment() const {
  return {"WINEPREFIX=" + m_prefix, "WINEDEBUG=-all",
          "WINEDLLOVERRIDES=mscoree,mshtml=", "LANG=C.UTF-8", "LC_ALL=C.UTF-8"};
}

bool WineDesktop::Start(const std::string& prefix) {
  if (!m_x.Start()) {
    m_error = "no desktop: " + m_x.Error();
    return false;
  }
  m_prefix = prefix;
  std::error_code error;
  fs::remove_all(prefix, error);
  fs::create_directories(prefix, error);
  // The server and the services Wine starts outlive the call: they get no
  // descriptor of ours to hold.
  const ChildRun boot =
      RunChild({"/bin/sh", "-c",
                std::string(CORVANE_WINESERVER) + " -p </dev/null >/dev/null 2>&1; " +
                    CORVANE_WINE64 + " wineboot --init </dev/null >/dev/null 2>&1"},
               Environment(), std::chrono::minutes(4));
  if (!fs::is_directory(DriveC() / "windows")) {
    m_error = "wineboot did not make " + prefix + " (status " + std::to_string(boot.status) + ")";
    return false;
  }
  // Only the tests' own COM ports.
  for (const auto& entry : fs::directory_iterator(fs::path(prefix) / "dosdevices", error)) {
    if (entry.path().filename().string().rfind("com", 0) == 0) fs::remove(entry.path(), error);
  }
  for (const auto& [font, substitute] : kFontSubstitutes) {
    if (Run({"reg", "add", "HKLM\\Software\\Microsoft\\Windows NT\\CurrentVersion\\FontSubstitutes",
             "/v", font, "/d", substitute, "/f"})
            .status != 0) {
      m_error = "reg add of a font substitute failed";
      return false;
    }
  }
  m_ready = true;
  return true;
}

ChildRun WineDesktop::Run(const std::vector<std::string>& argv,
                          std::chrono::milliseconds limit) const {
  std::vector<std::string> wine{CORVANE_WINE64};
  wine.insert(wine.end(), argv.begin(), argv.end());
  return RunChild(wine, Environment(), limit);
}

bool WineDesktop::StartProgram(BackgroundProcess& process, const std::string& exe) const {
  std::vector<std::string> env = Environment();
  env[1] = "WINEDEBUG=-all,err+module";
  return process.Start({CORVANE_WINE64, exe}, env);
}

bool WineDesktop::Screenshot(const fs::path& file) const {
  std::error_code error;
  fs::create_directories(file.parent_path(), error);
  // import, not xwd: xwd shows Wine's pop-ups black.
  return m_x.Run({"import", "-window", "root", file.string()}).status == 0 &&
         fs::file_size(file, error) > 0;
}

bool WineDesktop::LinkCom(int n, const std::string& device) const {
  const fs::path link = fs::path(m_prefix) / "dosdevices" / ("com" + std::to_string(n));
  std::error_code error;
  fs::remove(link, error);
  fs::create_symlink(device, link, error);
  return !error;
}

bool WineDesktop::PortHeld(const std::string& device, pid_t except) {
  std::error_code error;
  for (const auto& process : fs::directory_iterator("/proc", error)) {
    const std::string pid = process.path().filename().string();
    if (pid.find_first_not_of("0123456789") != std::string::npos) continue;
    if (std::stol(pid) == except) continue;
    std::error_code fdError;
    for (const auto& fd : fs::directory_iterator(process.path() / "fd", fdError)) {
      std::error_code linkError;
      if (fs::read_symlink(fd.path(), linkError) == device) return true;
    }
  }
  return false;
}

void WineDesktop::ClearProfile() const {
  Run({"reg", "delete", "HKCU\\" + kCompanyKey, "/f"});
}

void WineDesktop::SetProfileInt(const std::string& name, std::int32_t value) const {
  Run({"reg", "add", kProfileKey, "/v", name, "/t", "REG_DWORD", "/d",
       std::to_string(static_cast<std::uint32_t>(value)), "/f"});
}

void WineDesktop::SetProfileText(const std::string& name, const std::string& value) const {
  Run({"reg", "add", kProfileKey, "/v", name, "/t", "REG_SZ", "/d", value, "/f"});
}

std::map<std::string, RegValue> WineDesktop::ProfileValues() const {
  // "    CanBTR0    REG_SZ    00", one value a line.
  static const std::regex line(R"(^\s+(\S+)\s+(REG_\w+)\s*(.*?)\r?$)");
  std::map<std::string, RegValue> values;
  std::istringstream out(Run({"reg", "query", kProfileKey}).out);
  std::string text;
  std::smatch m;
  while (std::getline(out, text)) {
    if (std::regex_match(text, m, line)) values[m[1]] = {m[2], m[3]};
  }
  return values;
}

WineDesktop& Desktop() {
  static WineDesktop desktop;
  return desktop;
}

}  // namespace corvane::test
