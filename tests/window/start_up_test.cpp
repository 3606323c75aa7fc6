// The start-up sequence: what it sets in the environment and when, and the probe of the X
// display that decides the compose setting. The whole sequence runs here as main runs it,
// under the offscreen driver (also in the ThreadSanitizer build: the decoding thread beside
// SDL's start).
#include "window/sdl/start_up.hpp"

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "frames/frame_set.hpp"

extern char** environ;

namespace radial {
namespace {

// ---- The settings -------------------------------------------------------------------------

const std::vector<std::string_view> kX11First{"x11", "wayland", "KMSDRM", "offscreen", "dummy"};

struct ComposeCase {
  const char* name;
  DisplayEnvironment environment;
  bool x_display_answers;
  bool compose_emptied;  // XCOMPOSEFILE=/dev/null among the settings
};

// Xlib's compose table is emptied only where SDL will start its X11 driver: xkbcommon, on
// Wayland, prints an error for /dev/null.
TEST(StartEnvironment, EmptiesTheComposeTableOnlyWhereXWillBeUsed) {
  const ComposeCase kCases[] = {
      {"X there", {nullptr, ":0", nullptr}, true, true},
      {"X and Wayland there, X first", {nullptr, ":0", "wayland-0"}, true, true},
      {"DISPLAY names no server, Wayland there", {nullptr, ":4093", "wayland-0"}, false, false},
      {"Wayland alone", {nullptr, nullptr, "wayland-0"}, true, false},
      {"x11 chosen", {"x11", ":0", "wayland-0"}, true, true},
      {"wayland chosen", {"wayland", ":0", "wayland-0"}, true, false},
      {"offscreen chosen", {"offscreen", nullptr, nullptr}, true, false},
  };
  for (const ComposeCase& c : kCases) {
    const std::vector<EnvironmentSetting> settings =
        StartEnvironment(c.environment, kX11First, [&c] { return c.x_display_answers; });
    const auto compose = std::find_if(settings.begin(), settings.end(), [](const auto& setting) {
      return std::string_view(setting.name) == "XCOMPOSEFILE";
    });
    EXPECT_EQ(compose != settings.end(), c.compose_emptied) << c.name;
    if (compose != settings.end()) {
      EXPECT_STREQ(compose->value, "/dev/null") << c.name;
    }
  }
}

// ---- The X display probe ------------------------------------------------------------------

// A socket listening where an X server of display `number` would: the abstract or the file
// socket of /tmp/.X11-unix, or TCP on the local host.
class FakeXServer {
 public:
  enum class Where { kAbstractSocket, kFileSocket, kLocalTcp };

  explicit FakeXServer(Where where) : where_(where) {
    if (where == Where::kLocalTcp) {
      descriptor_ = socket(AF_INET, SOCK_STREAM, 0);
      sockaddr_in address{};
      address.sin_family = AF_INET;
      address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
      socklen_t length = sizeof address;
      if (bind(descriptor_, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
          getsockname(descriptor_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        return;
      }
      number_ = ntohs(address.sin_port) - 6000;
    } else {
      descriptor_ = socket(AF_UNIX, SOCK_STREAM, 0);
      number_ = 20000 + getpid() % 10000;  // a display no server here takes
      path_ = "/tmp/.X11-unix/X" + std::to_string(number_);
      sockaddr_un address{};
      address.sun_family = AF_UNIX;
      const std::size_t offset = where == Where::kAbstractSocket ? 1 : 0;
      std::memcpy(address.sun_path + offset, path_.data(), path_.size());
      const auto length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + offset +
                                                 path_.size() + (offset == 0 ? 1 : 0));
      if (bind(descriptor_, reinterpret_cast<sockaddr*>(&address), length) != 0) return;
    }
    listening_ = listen(descriptor_, 1) == 0;
  }
  ~FakeXServer() {
    close(descriptor_);
    if (where_ == Where::kFileSocket) unlink(path_.c_str());
  }

  bool listening() const { return listening_; }
  std::string Display(const char* before = ":", const char* after = "") const {
    return before + std::to_string(number_) + after;
  }

 private:
  Where where_;
  int descriptor_ = -1;
  int number_ = -1;
  std::string path_;
  bool listening_ = false;
};

TEST(XDisplayAnswers, OnlyADisplayOnThisMachineThatNothingServesIsAbsent) {
  // No X server takes display 4093 here (program_test.cpp relies on it too).
  EXPECT_FALSE(XDisplayAnswers(":4093"));
  EXPECT_FALSE(XDisplayAnswers(":4093.0"));
  EXPECT_FALSE(XDisplayAnswers("unix:4093"));
  EXPECT_FALSE(XDisplayAnswers("unix/:4093"));
  // Other hosts, other protocols and names it cannot read are left to Xlib.
  EXPECT_TRUE(XDisplayAnswers("elsewhere.example:4093"));
  EXPECT_TRUE(XDisplayAnswers("tcp/localhost:4093"));
  EXPECT_TRUE(XDisplayAnswers("not a display"));
  EXPECT_TRUE(XDisplayAnswers(":"));
  EXPECT_TRUE(XDisplayAnswers(":x"));
  EXPECT_TRUE(XDisplayAnswers(":123456"));
}

TEST(XDisplayAnswers, FindsAServerOnEachWayXlibConnects) {
  using Where = FakeXServer::Where;
  // The file socket's folder is the X servers' own; on a machine that has none, only the
  // abstract socket is tried.
  const bool x_socket_folder = access("/tmp/.X11-unix", W_OK) == 0;
  for (const Where where : {Where::kAbstractSocket, Where::kFileSocket}) {
    if (where == Where::kFileSocket && !x_socket_folder) continue;
    const FakeXServer server(where);
    ASSERT_TRUE(server.listening()) << std::strerror(errno);
    EXPECT_TRUE(XDisplayAnswers(server.Display())) << server.Display();
    EXPECT_TRUE(XDisplayAnswers(server.Display(":", ".0"))) << server.Display();
    EXPECT_TRUE(XDisplayAnswers(server.Display("unix:"))) << server.Display();
  }
  const FakeXServer server(Where::kLocalTcp);
  ASSERT_TRUE(server.listening()) << std::strerror(errno);
  EXPECT_TRUE(XDisplayAnswers(server.Display())) << server.Display();
  // "unix:" asks for the socket alone: TCP does not count.
  EXPECT_FALSE(XDisplayAnswers(server.Display("unix:"))) << server.Display();
}

// ---- The sequence, as main runs it ---------------------------------------------------------

std::vector<std::string> EnvironmentNow() {
  std::vector<std::string> variables;
  for (char** variable = environ; *variable != nullptr; ++variable)
    variables.emplace_back(*variable);
  std::sort(variables.begin(), variables.end());
  return variables;
}

// The variables start-up may set, unset for the test so that it has something to set, and
// put back as they were afterwards.
class UnsetForTheTest {
 public:
  UnsetForTheTest() {
    for (const char* name : kNames) {
      const char* value = std::getenv(name);
      saved_.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
      unsetenv(name);
    }
  }
  ~UnsetForTheTest() {
    for (const auto& [name, value] : saved_) {
      if (value) {
        setenv(name, value->c_str(), 1);
      } else {
        unsetenv(name);
      }
    }
  }

 private:
  static constexpr const char* kNames[] = {"SDL_VIDEO_X11_WMCLASS", "SDL_VIDEO_WAYLAND_WMCLASS",
                                           "DBUS_SESSION_BUS_ADDRESS", "XCOMPOSEFILE"};
  std::vector<std::pair<const char*, std::optional<std::string>>> saved_;
};

// setenv beside a getenv on another thread is a data race (libjpeg-turbo reads the environment
// on the decoding thread): everything start-up sets is in place before the thread starts. The
// environment as it is when the thread is launched is what the thread may read without a
// race; it must be the environment start-up leaves.
TEST(StartUp, TheEnvironmentIsSettledBeforeTheDecodingThreadStarts) {
  const UnsetForTheTest unset;
  const std::vector<std::string> before = EnvironmentNow();
  std::vector<std::string> at_launch;
  const auto launch = [&at_launch](std::function<FramePixels()> work) {
    at_launch = EnvironmentNow();
    return BackgroundDecoding::LaunchThread(std::move(work));
  };
  StartedProgram program(EmbeddedFrames(), launch);
  const std::vector<std::string> after = EnvironmentNow();
  ASSERT_NE(after, before) << "start-up set nothing: the test shows nothing";
  std::vector<std::string> changed_after_launch;
  std::set_symmetric_difference(at_launch.begin(), at_launch.end(), after.begin(), after.end(),
                                std::back_inserter(changed_after_launch));
  EXPECT_EQ(changed_after_launch, std::vector<std::string>{});
  // And the program is up: the frames decoded on the thread are in its holders.
  EXPECT_FALSE(dynamic_cast<const Picture&>(program.platform().ImagePicture(kFrameCount)).empty());
}

}  // namespace
}  // namespace radial
