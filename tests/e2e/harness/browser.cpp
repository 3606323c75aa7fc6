// The browser driver as a child, its line protocol, and the canvas's pixels out of base64.
#include "tests/e2e/harness/browser.hpp"

#include <array>
#include <filesystem>
#include <sstream>
#include <utility>

#include "window/geometry.hpp"

namespace radial::e2e {
namespace {

ChildProcess StartDriver(const BrowserSetup& setup) {
  namespace fs = std::filesystem;
  if (!fs::exists(fs::path(setup.page_folder) / "index.html")) {
    throw HarnessError("no page in " + setup.page_folder + ": run scripts/web.sh");
  }
  if (!fs::exists(fs::path(setup.driver_modules) / "puppeteer-core")) {
    throw HarnessError("no puppeteer-core in " + setup.driver_modules + ": run scripts/web.sh");
  }
  Environment environment = Environment::Inherited();
  environment.Set("NODE_PATH", setup.driver_modules);
  return ChildProcess({"node", setup.driver_script, setup.page_folder}, environment,
                      ChildStreams::kPipes);
}

}  // namespace

BrowserSetup PageSetup(const std::string& page_folder) {
  return {page_folder, RADIAL_BROWSER_DRIVER, page_folder + "/driver/node_modules"};
}

std::string DecodeBase64(std::string_view text) {
  constexpr std::string_view kAlphabet =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::array<int, 256> value{};
  value.fill(-1);
  for (std::size_t i = 0; i < kAlphabet.size(); ++i) {
    value[static_cast<unsigned char>(kAlphabet[i])] = static_cast<int>(i);
  }
  while (!text.empty() && text.back() == '=') text.remove_suffix(1);
  std::string bytes;
  bytes.reserve(text.size() * 3 / 4);
  unsigned bits = 0;
  int bit_count = 0;
  for (const char character : text) {
    const int sextet = value[static_cast<unsigned char>(character)];
    if (sextet < 0) throw HarnessError("not base64: a '" + std::string(1, character) + "'");
    bits = (bits << 6) | static_cast<unsigned>(sextet);
    bit_count += 6;
    if (bit_count >= 8) {
      bit_count -= 8;
      bytes.push_back(static_cast<char>((bits >> bit_count) & 0xFF));
    }
  }
  return bytes;
}

std::uint32_t CanvasDigest(const Capture& capture, int scale) {
  std::uint32_t digest = 2166136261u;
  const auto add = [&digest](std::uint8_t byte) {
    digest ^= byte;
    digest *= 16777619u;
  };
  for (int y = 0; y < capture.height * scale; ++y) {
    for (int x = 0; x < capture.width * scale; ++x) {
      const Rgb pixel = capture.At(x / scale, y / scale);
      add(pixel.r);
      add(pixel.g);
      add(pixel.b);
    }
  }
  return digest;
}

BrowserPage::BrowserPage(const BrowserSetup& setup) : driver_(StartDriver(setup)) {}

BrowserPage::~BrowserPage() {
  driver_.CloseInput();
  driver_.WaitForExit(std::chrono::seconds(10));
}

std::string BrowserPage::Command(std::string_view command) {
  const std::string name(command.substr(0, command.find(' ')));
  if (!driver_.WriteLine(command)) {
    throw HarnessError("the browser driver no longer reads its commands: " + DriverLog());
  }
  const std::optional<std::string> reply = driver_.ReadLine();
  if (!reply) {
    throw HarnessError("the browser driver gave no answer to \"" + name + "\": " + DriverLog());
  }
  if (*reply == "ok") return {};
  if (reply->starts_with("ok ")) return reply->substr(3);
  throw HarnessError("the browser driver failed at \"" + name + "\": " + *reply);
}

void BrowserPage::Load(int device_pixel_ratio, std::string_view path) {
  Command("load " + std::to_string(device_pixel_ratio) + " " + std::string(path));
}

void BrowserPage::SetViewport(ScreenSize css_pixels) {
  Command("viewport " + std::to_string(css_pixels.width) + " " + std::to_string(css_pixels.height));
}

std::string BrowserPage::Title() { return Command("title"); }

std::optional<ScreenSize> BrowserPage::CanvasSize() {
  std::istringstream reply(Command("size"));
  double width = 0;
  double height = 0;
  reply >> width >> height;
  if (!reply || width != static_cast<int>(width) || height != static_cast<int>(height)) {
    return std::nullopt;
  }
  return ScreenSize{static_cast<int>(width), static_cast<int>(height)};
}

bool BrowserPage::Drawn() { return Command("drawn") == "yes"; }

std::optional<CanvasCapture> BrowserPage::CaptureCanvas() {
  std::istringstream reply(Command("capture"));
  int width = 0;
  int height = 0;
  double scale = 0;
  std::string rgba;
  reply >> width >> height >> scale >> rgba;
  const std::string bytes = DecodeBase64(rgba);
  if (width <= 0 || height <= 0 || bytes.size() != std::size_t{4} * width * height) {
    throw HarnessError("the browser driver's capture is not " + std::to_string(width) + " x " +
                       std::to_string(height) + " RGBA pixels");
  }
  if (scale < 1 || scale != static_cast<int>(scale)) return std::nullopt;
  CanvasCapture capture;
  capture.scale = static_cast<int>(scale);
  capture.pixels.width = width;
  capture.pixels.height = height;
  capture.pixels.pixels.resize(static_cast<std::size_t>(width) * height);
  for (std::size_t i = 0; i < capture.pixels.pixels.size(); ++i) {
    capture.pixels.pixels[i] = {static_cast<std::uint8_t>(bytes[4 * i]),
                                static_cast<std::uint8_t>(bytes[4 * i + 1]),
                                static_cast<std::uint8_t>(bytes[4 * i + 2])};
  }
  return capture;
}

Screen::LookSource BrowserPage::ExactLooks(const FrameSet& frames, int scale) {
  std::array<std::uint32_t, kFrameCount> digests{};
  for (int frame = 0; frame < kFrameCount; ++frame) {
    digests[static_cast<std::size_t>(frame)] = CanvasDigest(frames.ClientAreaShowing(frame), scale);
  }
  return [this, digests, scale] {
    const std::optional<std::uint32_t> digest = Digest(scale);
    FrameMatch match;
    for (int frame = 0; digest && frame < kFrameCount; ++frame) {
      if (digests[static_cast<std::size_t>(frame)] == *digest) {
        match.frame = frame;
        match.edge_intact = true;
      }
    }
    return match;
  };
}

std::optional<std::uint32_t> BrowserPage::Digest(int scale) {
  std::istringstream reply(Command("digest"));
  int width = 0;
  int height = 0;
  double canvas_scale = 0;
  std::uint32_t digest = 0;
  reply >> width >> height >> canvas_scale >> digest;
  if (!reply || width != kClientWidth * scale || height != kClientHeight * scale ||
      canvas_scale != scale) {
    return std::nullopt;
  }
  return digest;
}

void BrowserPage::Key(std::string_view key) { Command("key " + std::string(key)); }

void BrowserPage::MoveTo(int x, int y) {
  Command("move " + std::to_string(x) + " " + std::to_string(y));
}

void BrowserPage::Click() { Command("click"); }

void BrowserPage::DoubleClick() { Command("doubleclick"); }

bool BrowserPage::Ended() { return Command("ended") == "yes"; }

void BrowserPage::StartAgain() { Command("again"); }

std::string BrowserPage::ErrorLine() { return Command("error"); }

std::string BrowserPage::ProgramSaid() { return DecodeBase64(Command("said")); }

// ---- The page for everyone -------------------------------------------------------------------

void BrowserPage::LoadPhone(ScreenSize css_pixels, int device_pixel_ratio) {
  Command("load-phone " + std::to_string(css_pixels.width) + " " +
          std::to_string(css_pixels.height) + " " + std::to_string(device_pixel_ratio));
}

void BrowserPage::LoadFromDisk(std::string_view path) { Command("load-file " + std::string(path)); }

void BrowserPage::Tap(int x, int y) {
  Command("touch tap " + std::to_string(x) + " " + std::to_string(y));
}

void BrowserPage::DoubleTap(int x, int y) {
  Command("touch doubletap " + std::to_string(x) + " " + std::to_string(y));
}

void BrowserPage::Drag(int x0, int y0, int x1, int y1, int steps) {
  Command("touch drag " + std::to_string(x0) + " " + std::to_string(y0) + " " + std::to_string(x1) +
          " " + std::to_string(y1) + " " + std::to_string(steps));
}

void BrowserPage::PressControl(std::string_view key) {
  Command("press-control " + std::string(key));
}

BrowserPage::PageFit BrowserPage::Fit() {
  std::istringstream reply(Command("fit"));
  PageFit fit;
  reply >> fit.document_width >> fit.viewport_width >> fit.canvas_width >> fit.backing_width >>
      fit.ratio;
  if (!reply) throw HarnessError("the browser driver's fit is not five numbers");
  return fit;
}

void BrowserPage::SetOffline(bool offline) { Command(offline ? "offline on" : "offline off"); }

bool BrowserPage::KeptForOffline() { return Command("kept") == "yes"; }

BrowserPage::AccessibleView BrowserPage::ViewInAccessibilityTree() {
  std::istringstream lines(DecodeBase64(Command("accessible")));
  AccessibleView view;
  std::getline(lines, view.role);
  std::getline(lines, view.name);
  std::getline(lines, view.description);
  return view;
}

std::string BrowserPage::LiveRegion(std::string_view id) {
  return Command("live " + std::string(id));
}

BrowserPage::Focused BrowserPage::Focus() {
  std::istringstream reply(Command("focus"));
  Focused focused;
  std::string ring;
  reply >> focused.element >> ring;
  focused.ring = ring == "yes";
  return focused;
}

void BrowserPage::ClickText() { Command("click-text"); }

}  // namespace radial::e2e
