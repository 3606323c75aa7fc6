// The installer (radial-<version>-win64.exe) end to end under Wine, silent as a deployment
// runs it: a per-user install with the user's own Start menu entry and installed programs'
// entry, the program run from it, the uninstaller taking it all away, an upgrade that finds
// the copy already installed, and one that closes the radial running from it first. Each test
// on a Wine desktop of its own, on the build's prefix cleared of every install before and after
// (a fresh prefix for each would take longer than all of these tests).
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "tests/e2e/harness/wine.hpp"
#include "tests/e2e/session.hpp"

namespace radial::e2e {
namespace {

namespace fs = std::filesystem;

const std::string kInstaller = std::string(RADIAL_WINDOWS_BUILD) + "/" + RADIAL_INSTALLER_NAME;
const std::string kUninstallKey =
    "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\radial";
// The folder the upgrade tests install into with /D= first.
const std::string kChosenFolder = "C:\\radialtest";

std::string WithoutLineEnd(std::string text) {
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  return text;
}

// The values of a key as `reg query` lists them ("    name    REG_SZ    value"), by name.
using RegistryValues = std::map<std::string, std::string>;
RegistryValues ParseRegQuery(const std::string& listing) {
  RegistryValues values;
  std::istringstream lines(listing);
  const std::string gap = "    ";
  for (std::string line; std::getline(lines, line);) {
    line = WithoutLineEnd(line);
    if (line.rfind(gap, 0) != 0) continue;
    const std::size_t type_at = line.find(gap + "REG_", gap.size());
    if (type_at == std::string::npos) continue;
    const std::size_t value_at = line.find(gap, type_at + gap.size());
    values[line.substr(gap.size(), type_at - gap.size())] =
        value_at == std::string::npos ? "" : line.substr(value_at + gap.size());
  }
  return values;
}

class InstallerTest : public testing::Test {
 public:
  static void SetUpTestSuite() {
    if (frames_ == nullptr) frames_ = new FrameSet(RADIAL_FRAMES_DIR);
  }

 protected:
  InstallerTest() : desktop_(RADIAL_WINDOWS_BUILD) {}

  void SetUp() override {
    ASSERT_TRUE(fs::exists(kInstaller)) << kInstaller << ": scripts/windows.sh makes it";
    // The user's folders, as Windows paths and as paths on this machine.
    const Finished expanded =
        desktop_.RunToEnd({"cmd", "/c", "echo", "%LOCALAPPDATA%\\Programs\\radial"});
    ASSERT_EQ(expanded.status, kExitedCleanly) << expanded.standard_error;
    default_folder_ = WithoutLineEnd(expanded.standard_output);
    const Finished menu = desktop_.RunToEnd(
        {"cmd", "/c", "echo", "%APPDATA%\\Microsoft\\Windows\\Start Menu\\Programs"});
    ASSERT_EQ(menu.status, kExitedCleanly) << menu.standard_error;
    user_start_menu_ = UnixPath(WithoutLineEnd(menu.standard_output));
    ASSERT_FALSE(user_start_menu_.empty());
    RemoveEveryInstall();
  }

  void TearDown() override {
    if (HasFailure() && program_ && program_->launched()) {
      std::cerr << "radial's error output:\n" << program_->process().StandardError();
    }
    program_.reset();
    RemoveEveryInstall();
  }

  // A Windows path as a path on this machine; empty when Wine cannot map it.
  fs::path UnixPath(const std::string& windows_path) const {
    const Finished mapped = desktop_.RunToEnd({"winepath", "-u", windows_path});
    if (mapped.status != kExitedCleanly) return {};
    return WithoutLineEnd(mapped.standard_output);
  }

  Finished RunInstaller(std::vector<std::string> arguments) const {
    arguments.insert(arguments.begin(), kInstaller);
    return desktop_.RunToEnd(arguments);
  }

  // The installed programs' entry under `root` (HKCU or HKLM); nullopt when there is none.
  std::optional<RegistryValues> UninstallEntry(const std::string& root = "HKCU") const {
    const Finished listed = desktop_.RunToEnd({"reg", "query", root + "\\" + kUninstallKey});
    if (listed.status != kExitedCleanly) return std::nullopt;
    return ParseRegQuery(listed.standard_output);
  }

  // Starts the installed radial.exe in `folder` and waits for its first frame.
  void StartInstalled(const fs::path& folder) {
    program_.emplace(desktop_);
    ASSERT_TRUE(program_->Start((folder / "radial.exe").string()))
        << "the installed program's window never showed or never took the keyboard";
    Screen screen(desktop_.x(), *frames_, program_->area());
    ASSERT_TRUE(screen.WaitForAnyFrame().has_value()) << "the installed program draws no frame";
  }

  // Whatever an earlier run left: the entry, the folders, the Start menu entry.
  void RemoveEveryInstall() {
    desktop_.RunToEnd({"reg", "delete", "HKCU\\" + kUninstallKey, "/f"});
    std::error_code ignored;
    for (const std::string& folder : {default_folder_, kChosenFolder}) {
      if (folder.empty()) continue;  // SetUp failed before it knew the folder
      const fs::path local = UnixPath(folder);
      if (InPrefix(local)) fs::remove_all(local, ignored);
    }
    if (InPrefix(user_start_menu_)) fs::remove(user_start_menu_ / "radial.lnk", ignored);
  }

  // Whether `path` lies in the Wine prefix: nothing else is ever removed.
  bool InPrefix(const fs::path& path) const {
    return !path.empty() && path.string().rfind(desktop_.prefix() + "/", 0) == 0;
  }

  static inline FrameSet* frames_ = nullptr;
  WineDesktop desktop_;
  std::string default_folder_;  // %LOCALAPPDATA%\Programs\radial
  fs::path user_start_menu_;    // the user's Start menu\Programs
  std::optional<WindowsProgram> program_;  // ended before the desktop
};

// Installed silently without a folder: into the user's programs folder, with the user's Start
// menu entry and an entry under the user's installed programs (nothing for every user, which
// would need an administrator); the program runs from there; the uninstaller the entry names
// takes all of it away again.
TEST_F(InstallerTest, ASilentInstallIsTheUsersOwnAndTheUninstallerRemovesIt) {
  const Finished installed = RunInstaller({"/S"});
  ASSERT_EQ(installed.status, kExitedCleanly) << installed.standard_error;
  const fs::path folder = UnixPath(default_folder_);
  std::uintmax_t bytes = 0;
  for (const char* file : {"radial.exe", "LICENSE.txt", "Uninstall.exe"}) {
    ASSERT_TRUE(fs::exists(folder / file)) << folder / file;
    bytes += fs::file_size(folder / file);
  }
  EXPECT_TRUE(fs::exists(user_start_menu_ / "radial.lnk")) << user_start_menu_;
  const fs::path every_users_menu =
      fs::path(desktop_.prefix()) / "drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs";
  EXPECT_FALSE(fs::exists(every_users_menu / "radial.lnk"));
  EXPECT_FALSE(fs::exists(every_users_menu / "radial"));
  EXPECT_FALSE(UninstallEntry("HKLM").has_value()) << "listed for every user";

  const std::optional<RegistryValues> entry = UninstallEntry();
  ASSERT_TRUE(entry.has_value()) << "not listed under the user's installed programs";
  const std::string uninstaller = "\"" + default_folder_ + "\\Uninstall.exe\"";
  const RegistryValues expected = {
      {"DisplayName", "radial"},
      {"DisplayVersion", RADIAL_VERSION},
      {"Publisher", "The radial developers"},
      {"DisplayIcon", default_folder_ + "\\radial.exe,0"},
      {"InstallLocation", default_folder_},
      {"UninstallString", uninstaller},
      {"QuietUninstallString", uninstaller + " /S"},
  };
  for (const auto& [name, value] : expected) {
    const auto found = entry->find(name);
    ASSERT_NE(found, entry->end()) << name << " is missing";
    EXPECT_EQ(found->second, value) << name;
  }
  ASSERT_TRUE(entry->count("EstimatedSize"));
  const std::uintmax_t kilobytes = std::stoul(entry->at("EstimatedSize"), nullptr, 16);
  EXPECT_NEAR(static_cast<double>(kilobytes), static_cast<double>(bytes) / 1024, 4.0)
      << "EstimatedSize " << entry->at("EstimatedSize") << " for " << bytes << " bytes";

  ASSERT_NO_FATAL_FAILURE(StartInstalled(folder));
  program_->Key("Escape");
  EXPECT_EQ(program_->WaitForExit(), kExitedCleanly);

  // As the installed programs' list runs it. The uninstaller copies itself away and returns
  // at once; its copy does the work.
  const Finished uninstalled =
      desktop_.RunToEnd({default_folder_ + "\\Uninstall.exe", "/S"});
  EXPECT_EQ(uninstalled.status, kExitedCleanly) << uninstalled.standard_error;
  EXPECT_TRUE(WaitUntil([&] { return !fs::exists(folder); })) << folder << " is left";
  EXPECT_TRUE(WaitUntil([&] { return !UninstallEntry().has_value(); }))
      << "still listed under the user's installed programs";
  EXPECT_FALSE(fs::exists(user_start_menu_ / "radial.lnk"));
}

// Installed with /D= into a folder of the user's choice, then upgraded silently without /D:
// the upgrade replaces that copy (its licence, removed here, is back) and makes no second one.
TEST_F(InstallerTest, AnUpgradeWithoutAFolderReplacesTheInstalledCopy) {
  const Finished installed = RunInstaller({"/S", "/D=" + kChosenFolder});
  ASSERT_EQ(installed.status, kExitedCleanly) << installed.standard_error;
  const fs::path folder = UnixPath(kChosenFolder);
  ASSERT_TRUE(fs::exists(folder / "LICENSE.txt")) << folder;
  fs::remove(folder / "LICENSE.txt");

  const Finished upgraded = RunInstaller({"/S"});
  ASSERT_EQ(upgraded.status, kExitedCleanly) << upgraded.standard_error;
  EXPECT_TRUE(fs::exists(folder / "LICENSE.txt")) << "the chosen folder was not upgraded";
  EXPECT_FALSE(fs::exists(UnixPath(default_folder_))) << "a second copy";
  const std::optional<RegistryValues> entry = UninstallEntry();
  ASSERT_TRUE(entry.has_value());
  EXPECT_EQ(entry->at("InstallLocation"), kChosenFolder);
}

// An upgrade while radial runs from the folder: Windows does not let a running program's file
// be replaced, so the silent installer asks that radial to close (it ends with status 0, as on
// the close box) and installs once it has.
TEST_F(InstallerTest, AnUpgradeClosesTheRadialRunningFromTheFolderFirst) {
  const Finished installed = RunInstaller({"/S", "/D=" + kChosenFolder});
  ASSERT_EQ(installed.status, kExitedCleanly) << installed.standard_error;
  const fs::path folder = UnixPath(kChosenFolder);
  ASSERT_NO_FATAL_FAILURE(StartInstalled(folder));
  fs::remove(folder / "LICENSE.txt");

  const Finished upgraded = RunInstaller({"/S"});
  EXPECT_EQ(upgraded.status, kExitedCleanly) << upgraded.standard_error;
  EXPECT_EQ(program_->WaitForExit(), kExitedCleanly) << "radial was not closed";
  EXPECT_TRUE(fs::exists(folder / "LICENSE.txt")) << "the folder was not upgraded";
}

// The installer's manifest asks Windows for the invoker's rights and no more, so that Windows
// shows no administrator's prompt and "Run radial" on its last page starts radial as the user.
TEST(InstallerManifest, AsksForNoMoreThanTheInvokersRights) {
  std::ifstream file(kInstaller, std::ios::binary);
  ASSERT_TRUE(file) << kInstaller << ": scripts/windows.sh makes it";
  const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  const std::size_t element = bytes.find("<requestedExecutionLevel");
  ASSERT_NE(element, std::string::npos) << "no execution level in the manifest";
  const std::string level = bytes.substr(element, bytes.find("/>", element) - element);
  EXPECT_NE(level.find("level=\"asInvoker\""), std::string::npos) << level;
  EXPECT_EQ(bytes.find("<requestedExecutionLevel", element + 1), std::string::npos)
      << "a second manifest";
}

}  // namespace
}  // namespace radial::e2e
