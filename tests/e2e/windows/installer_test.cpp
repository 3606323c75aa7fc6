// The installer (radial-<version>-win64.exe) end to end under Wine, silent as a deployment
// runs it: a per-user install with the user's own Start menu entry and installed programs'
// entry, the program run from it, the uninstaller taking it all away, an upgrade that finds
// the copy already installed, an upgrade and an uninstall that close the radial running from
// it first, and the installer's manifest. Each test on a Wine desktop of its own, on the
// build's prefix cleared of every install before and after (a fresh prefix for each would take
// longer than all of these tests).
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

#include "tests/e2e/fixture.hpp"
#include "tests/e2e/harness/frames.hpp"
#include "tests/e2e/harness/process.hpp"
#include "tests/e2e/harness/wine.hpp"

namespace radial::e2e {
namespace {

namespace fs = std::filesystem;

const std::string kInstaller = std::string(RADIAL_WINDOWS_BUILD) + "/" + RADIAL_INSTALLER_NAME;
const std::string kUninstallKey = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\radial";
// The folder the upgrade tests install into with /D= first.
const std::string kChosenFolder = "C:\\radialtest";

std::string WithoutLineEnd(std::string text) {
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  return text;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream stream(text);
  for (std::string line; std::getline(stream, line);) lines.push_back(WithoutLineEnd(line));
  return lines;
}

// The values of a key as `reg query` lists them ("    name    REG_SZ    value"), by name.
using RegistryValues = std::map<std::string, std::string>;
RegistryValues ParseRegQuery(const std::string& listing) {
  RegistryValues values;
  const std::string gap = "    ";
  for (const std::string& line : Lines(listing)) {
    if (line.rfind(gap, 0) != 0) continue;
    const std::size_t type_at = line.find(gap + "REG_", gap.size());
    if (type_at == std::string::npos) continue;
    const std::size_t value_at = line.find(gap, type_at + gap.size());
    values[line.substr(gap.size(), type_at - gap.size())] =
        value_at == std::string::npos ? "" : line.substr(value_at + gap.size());
  }
  return values;
}

// Where the installer puts things for the prefix's user, found once in a test program (each
// Wine program run is slow to start).
struct UserPlaces {
  std::string default_folder;  // %LOCALAPPDATA%\Programs\radial
  fs::path default_local;      // the same on this machine
  fs::path chosen_local;       // kChosenFolder on this machine
  fs::path start_menu;         // the user's Start menu\Programs on this machine
};

std::optional<UserPlaces> FindUserPlaces(const WineDesktop& desktop) {
  // One cmd for both variables: "echo %LOCALAPPDATA%&echo %APPDATA%".
  const Finished echoed =
      desktop.RunToEnd({"cmd", "/c", "echo", "%LOCALAPPDATA%&echo", "%APPDATA%"});
  const std::vector<std::string> folders = Lines(echoed.standard_output);
  if (echoed.status != kExitedCleanly || folders.size() != 2 || folders[0].find('%') == 0) {
    return std::nullopt;
  }
  UserPlaces places;
  places.default_folder = folders[0] + "\\Programs\\radial";
  const Finished mapped =
      desktop.RunToEnd({"winepath", "-u", places.default_folder, kChosenFolder,
                        folders[1] + "\\Microsoft\\Windows\\Start Menu\\Programs"});
  const std::vector<std::string> paths = Lines(mapped.standard_output);
  if (mapped.status != kExitedCleanly || paths.size() != 3) return std::nullopt;
  // Nothing outside the prefix is ever removed.
  for (const std::string& path : paths) {
    if (path.rfind(desktop.prefix() + "/", 0) != 0) return std::nullopt;
  }
  places.default_local = paths[0];
  places.chosen_local = paths[1];
  places.start_menu = paths[2];
  return places;
}

class InstallerTest : public EndToEndTest {
 protected:
  InstallerTest() : desktop_(RADIAL_WINDOWS_BUILD) {}

  void SetUp() override {
    ASSERT_TRUE(fs::exists(kInstaller)) << kInstaller << ": scripts/windows.sh makes it";
    if (!places_) places_ = FindUserPlaces(desktop_);
    ASSERT_TRUE(places_.has_value()) << "the user's folders under Wine are not found";
    RemoveEveryInstall();
  }

  std::string FailureLog() override {
    return program_ && program_->launched()
               ? "radial's error output:\n" + program_->process().StandardError()
               : "";
  }

  void TearDown() override {
    EndToEndTest::TearDown();
    program_.reset();
    if (places_) RemoveEveryInstall();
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
    ASSERT_TRUE(program_->Start((folder / "radial.exe").string())) << program_->start_failure();
    Screen screen(desktop_.x(), frames(), program_->area());
    ASSERT_TRUE(screen.WaitForAnyFrame().has_value()) << "the installed program draws no frame";
  }

  // Whatever an earlier run left: the entry, the folders, the Start menu entry.
  void RemoveEveryInstall() {
    desktop_.RunToEnd({"reg", "delete", "HKCU\\" + kUninstallKey, "/f"});
    std::error_code ignored;
    fs::remove_all(places_->default_local, ignored);
    fs::remove_all(places_->chosen_local, ignored);
    fs::remove(places_->start_menu / "radial.lnk", ignored);
  }

  static inline std::optional<UserPlaces> places_;
  WineDesktop desktop_;
  std::optional<WindowsProgram> program_;  // ended before the desktop
};

// Installed silently without a folder: into the user's programs folder, with the user's Start
// menu entry and an entry under the user's installed programs (nothing for every user, which
// would need an administrator); the program runs from there; the uninstaller the entry names
// takes all of it away again.
TEST_F(InstallerTest, ASilentInstallIsTheUsersOwnAndTheUninstallerRemovesIt) {
  // Whatever an earlier per-machine install left for every user stays as it was.
  const std::optional<RegistryValues> every_users_entry = UninstallEntry("HKLM");
  const Finished installed = RunInstaller({"/S"});
  ASSERT_EQ(installed.status, kExitedCleanly) << installed.standard_error;
  const fs::path folder = places_->default_local;
  std::uintmax_t bytes = 0;
  for (const char* file : {"radial.exe", "LICENSE.txt", "Uninstall.exe"}) {
    ASSERT_TRUE(fs::exists(folder / file)) << folder / file;
    bytes += fs::file_size(folder / file);
  }
  // The shortcut names its target's path in plain text (the link's local base path).
  std::ifstream shortcut(places_->start_menu / "radial.lnk", std::ios::binary);
  ASSERT_TRUE(shortcut) << "no radial.lnk in " << places_->start_menu;
  const std::string link((std::istreambuf_iterator<char>(shortcut)),
                         std::istreambuf_iterator<char>());
  EXPECT_NE(link.find(places_->default_folder + "\\radial.exe"), std::string::npos)
      << "the Start menu entry does not start the installed program";
  const fs::path every_users_menu =
      fs::path(desktop_.prefix()) / "drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs";
  EXPECT_FALSE(fs::exists(every_users_menu / "radial.lnk"));
  EXPECT_EQ(UninstallEntry("HKLM"), every_users_entry) << "listed for every user";

  const std::optional<RegistryValues> entry = UninstallEntry();
  ASSERT_TRUE(entry.has_value()) << "not listed under the user's installed programs";
  const std::string uninstaller = "\"" + places_->default_folder + "\\Uninstall.exe\"";
  const RegistryValues expected = {
      {"DisplayName", "radial"},
      {"DisplayVersion", RADIAL_VERSION},
      {"Publisher", "The radial developers"},
      {"DisplayIcon", places_->default_folder + "\\radial.exe,0"},
      {"InstallLocation", places_->default_folder},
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

  // The entry's QuietUninstallString, checked above. The uninstaller copies itself away and
  // returns at once; its copy does the work.
  const Finished uninstalled =
      desktop_.RunToEnd({places_->default_folder + "\\Uninstall.exe", "/S"});
  EXPECT_EQ(uninstalled.status, kExitedCleanly) << uninstalled.standard_error;
  EXPECT_TRUE(WaitUntil([&] { return !fs::exists(folder); })) << folder << " is left";
  EXPECT_TRUE(WaitUntil([&] { return !UninstallEntry().has_value(); }))
      << "still listed under the user's installed programs";
  EXPECT_TRUE(WaitUntil([&] { return !fs::exists(places_->start_menu / "radial.lnk"); }));
}

// Installed with /D= into a folder of the user's choice, then upgraded silently without /D:
// the upgrade replaces that copy (its licence, removed here, is back) and makes no second one.
TEST_F(InstallerTest, AnUpgradeWithoutAFolderReplacesTheInstalledCopy) {
  const Finished installed = RunInstaller({"/S", "/D=" + kChosenFolder});
  ASSERT_EQ(installed.status, kExitedCleanly) << installed.standard_error;
  const fs::path folder = places_->chosen_local;
  ASSERT_TRUE(fs::exists(folder / "LICENSE.txt")) << folder;
  fs::remove(folder / "LICENSE.txt");

  const Finished upgraded = RunInstaller({"/S"});
  ASSERT_EQ(upgraded.status, kExitedCleanly) << upgraded.standard_error;
  EXPECT_TRUE(fs::exists(folder / "LICENSE.txt")) << "the chosen folder was not upgraded";
  EXPECT_FALSE(fs::exists(places_->default_local)) << "a second copy";
  const std::optional<RegistryValues> entry = UninstallEntry();
  ASSERT_TRUE(entry.has_value());
  EXPECT_EQ(entry->at("InstallLocation"), kChosenFolder);
}

// An upgrade or an uninstall while radial runs from the folder: Windows does not let a running
// program's file be replaced or removed, so the silent installer and uninstaller ask that
// radial to close (it ends with status 0, as on the close box) and do their work once it has.
struct RunningCase {
  const char* name;
  std::vector<std::string> command;  // run silently on a copy installed in kChosenFolder
  bool (*done)(const fs::path& folder);
};

class InstallerOverRunningTest : public InstallerTest,
                                 public testing::WithParamInterface<RunningCase> {};

TEST_P(InstallerOverRunningTest, ClosesTheRadialRunningFromTheFolderFirst) {
  const Finished installed = RunInstaller({"/S", "/D=" + kChosenFolder});
  ASSERT_EQ(installed.status, kExitedCleanly) << installed.standard_error;
  const fs::path folder = places_->chosen_local;
  ASSERT_NO_FATAL_FAILURE(StartInstalled(folder));
  fs::remove(folder / "LICENSE.txt");

  const Finished ran = desktop_.RunToEnd(GetParam().command);
  EXPECT_EQ(ran.status, kExitedCleanly) << ran.standard_error;
  EXPECT_EQ(program_->WaitForExit(), kExitedCleanly) << "radial was not closed";
  EXPECT_TRUE(WaitUntil([&] { return GetParam().done(folder); }));
}

// The upgrade puts the licence back; the uninstaller (which copies itself away and returns at
// once) takes the folder away.
const RunningCase kRunningCases[] = {
    {"Upgrade",
     {kInstaller, "/S"},
     [](const fs::path& folder) { return fs::exists(folder / "LICENSE.txt"); }},
    {"Uninstall",
     {kChosenFolder + "\\Uninstall.exe", "/S"},
     [](const fs::path& folder) { return !fs::exists(folder); }},
};

INSTANTIATE_TEST_SUITE_P(Running, InstallerOverRunningTest, testing::ValuesIn(kRunningCases),
                         [](const testing::TestParamInfo<RunningCase>& info) {
                           return std::string(info.param.name);
                         });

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
