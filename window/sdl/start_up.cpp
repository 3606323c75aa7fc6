// The start-up sequence: the environment's settings, the probe of the X display they depend
// on, the program's parts started in order, and the layer as the program's run takes it
// (window/program.hpp).
#include "window/sdl/start_up.hpp"

#include <SDL.h>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>

#include "data/identity.hpp"
#include "window/program.hpp"
#include "window/sdl/pause_sleeper.hpp"
#include "window/sdl/picture.hpp"
#include "window/sdl/quit_signals.hpp"
#include "window/sdl/report.hpp"
#include "window/stereo_view.hpp"

namespace radial {
namespace {

constexpr char kNoSessionBus[] = "radial-no-session-bus:";

// SDL's video drivers in the order SDL_Init tries them (known before SDL_Init).
std::vector<std::string_view> SdlDriverOrder() {
  std::vector<std::string_view> order;
  for (int index = 0; index < SDL_GetNumVideoDrivers(); ++index) {
    order.emplace_back(SDL_GetVideoDriver(index));
  }
  return order;
}

// A connection tried without waiting on a server that is there but slow to accept: that
// counts as a server too.
class Socket {
 public:
  explicit Socket(int domain)
      : descriptor_(socket(domain, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0)) {}
  ~Socket() {
    if (descriptor_ >= 0) close(descriptor_);
  }
  Socket(const Socket&) = delete;
  Socket& operator=(const Socket&) = delete;

  bool Connects(const sockaddr* address, socklen_t length) const {
    if (descriptor_ < 0) return false;
    if (connect(descriptor_, address, length) == 0) return true;
    if (errno == EAGAIN) return true;  // a local socket whose queue of connections is full
    if (errno != EINPROGRESS) return false;
    constexpr int kTcpAnswerMilliseconds = 20;  // on the local host, far more than it takes
    pollfd connection{descriptor_, POLLOUT, 0};
    if (poll(&connection, 1, kTcpAnswerMilliseconds) <= 0) return true;
    int error = 0;
    socklen_t error_length = sizeof error;
    return getsockopt(descriptor_, SOL_SOCKET, SO_ERROR, &error, &error_length) == 0 && error == 0;
  }

 private:
  int descriptor_;
};

// The socket of X display `number` in /tmp/.X11-unix, in the abstract namespace (where
// Linux's X servers listen first) or as the file.
bool UnixSocketAccepts(int number, bool abstract) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const std::string path = "/tmp/.X11-unix/X" + std::to_string(number);
  const std::size_t offset = abstract ? 1 : 0;  // an abstract name starts with a zero byte
  if (offset + path.size() >= sizeof(address.sun_path)) return false;
  std::memcpy(address.sun_path + offset, path.data(), path.size());
  const auto length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + offset +
                                             path.size() + (abstract ? 0 : 1));
  return Socket(AF_UNIX).Connects(reinterpret_cast<const sockaddr*>(&address), length);
}

bool LocalTcpAccepts(int number) {
  constexpr int kFirstXPort = 6000;
  constexpr int kLastPort = 65535;
  if (number > kLastPort - kFirstXPort) return false;
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<std::uint16_t>(kFirstXPort + number));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  return Socket(AF_INET).Connects(reinterpret_cast<const sockaddr*>(&address), sizeof address);
}

// The display number in "<digits>" or "<digits>.<screen>", or nothing.
std::optional<int> DisplayNumber(std::string_view text) {
  const std::string_view digits = text.substr(0, text.find('.'));
  constexpr std::size_t kMostDigits = 5;  // over TCP X displays go to 65535 - 6000
  if (digits.empty() || digits.size() > kMostDigits) return std::nullopt;
  int number = 0;
  for (const char digit : digits) {
    if (digit < '0' || digit > '9') return std::nullopt;
    number = number * 10 + (digit - '0');
  }
  return number;
}

// `launch`, its work followed on the same thread by turning the decoded frames into `view`,
// so the view is made while SDL starts, over the decoded frames themselves: no other view can
// be chosen later, so nothing of the decoded frames is kept.
BackgroundDecoding::Launcher DecodingIntoView(const BackgroundDecoding::Launcher& launch,
                                              StereoView view) {
  if (view == StereoView::kCrossEyed) return launch;
  return [launch, view](std::function<FramePixels()> decode) {
    return launch([decode = std::move(decode), view] {
      FramePixels pixels = decode();
      ShowFramesInView(pixels, view);
      return pixels;
    });
  };
}

}  // namespace

std::vector<EnvironmentSetting> StartEnvironment(
    const DisplayEnvironment& environment, const std::vector<std::string_view>& sdl_driver_order,
    const std::function<bool()>& x_display_answers) {
  std::vector<EnvironmentSetting> settings{{"SDL_VIDEO_X11_WMCLASS", DesktopId()},
                                           {"SDL_VIDEO_WAYLAND_WMCLASS", DesktopId()},
                                           {"DBUS_SESSION_BUS_ADDRESS", kNoSessionBus}};
  if (ExpectedVideoDriver(environment, sdl_driver_order, x_display_answers) == "x11") {
    settings.push_back({"XCOMPOSEFILE", "/dev/null"});
  }
  return settings;
}

bool XDisplayAnswers(std::string_view display) {
  // [protocol/][host]:number[.screen]; on this machine the host is empty or "unix".
  std::string_view protocol;
  if (const std::size_t slash = display.find('/'); slash != std::string_view::npos) {
    protocol = display.substr(0, slash);
    display.remove_prefix(slash + 1);
  }
  const std::size_t colon = display.rfind(':');
  if (colon == std::string_view::npos) return true;
  const std::string_view host = display.substr(0, colon);
  const std::optional<int> number = DisplayNumber(display.substr(colon + 1));
  const bool local_socket = (host.empty() || host == "unix") &&
                            (protocol.empty() || protocol == "unix" || protocol == "local");
  if (!local_socket || !number) return true;
  if (UnixSocketAccepts(*number, true) || UnixSocketAccepts(*number, false)) return true;
  // Xlib also tries TCP on the local host for ":<number>" when no socket answers.
  return host.empty() && protocol.empty() && LocalTcpAccepts(*number);
}

void SettleStartEnvironment() {
  const DisplayEnvironment environment{std::getenv("SDL_VIDEODRIVER"), std::getenv("DISPLAY"),
                                       std::getenv("WAYLAND_DISPLAY")};
  const auto x_display_answers = [&environment] { return XDisplayAnswers(environment.display); };
  constexpr int kKeepUsersValue = 0;
  for (const EnvironmentSetting& setting :
       StartEnvironment(environment, SdlDriverOrder(), x_display_answers)) {
    setenv(setting.name, setting.value, kKeepUsersValue);
  }
}

StartedProgram::StartedProgram(std::span<const EmbeddedFrame, kFrameCount> frames,
                               const BackgroundDecoding::Launcher& launch)
    : decoding_(frames, kPictureLayout,
                DecodingIntoView(launch, StereoViewFromEnvironment(std::getenv("RADIAL_VIEW")))),
      platform_([this] { return HoldFrames(decoding_.Take()); }) {}

// ---- The layer as the program's run takes it ----------------------------------------------

namespace {

class SdlLayer final : public StartedLayer {
 public:
  explicit SdlLayer(std::span<const EmbeddedFrame, kFrameCount> frames)
      : program_(frames),
        sleeper_([this] { program_.platform().GatherEvents(); },
                 [this](std::chrono::milliseconds longest) {
                   return program_.platform().WaitForEvent(longest);
                 }) {}
  Forms& forms() override { return program_.platform(); }
  PauseSleeper& sleeper() override { return sleeper_; }
  void ShowRunTimeError(const char* what) override {
    ReportRunTimeError(what, program_.platform().window());
  }

 private:
  // First, before anything that can wait: SIGINT and SIGTERM end even a start that hangs.
  QuitSignals quit_signals_;
  // Decoding and SDL's X start each take about as long as the other, and the machine has a
  // core for each. Joined before the window shows; the player's thread is this one alone.
  StartedProgram program_;
  MonotonicPauseSleeper sleeper_;  // made on the thread that sleeps: this one
};

}  // namespace

std::unique_ptr<StartedLayer> StartLayer(std::span<const EmbeddedFrame, kFrameCount> frames,
                                         PauseClock& /*clock*/) {
  return std::make_unique<SdlLayer>(frames);
}

void ShowStartupFailure(const StartupError& error) {
  std::fprintf(stderr, "%s\n", StartupFailureLine(error).c_str());
}

void ShowFailure(const char* what) { ReportRunTimeError(what, nullptr); }

}  // namespace radial
