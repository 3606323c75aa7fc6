// The browser driver as a child, its line protocol, and the canvas's pixels out of base64.
#include "tests/e2e/harness/browser.hpp"

#include <array>
#include <filesystem>
#include <map>
#include <memory>
#include <sstream>
#include <utility>
#include <vector>

#include "window/geometry.hpp"

namespace radial::e2e {
namespace {

// Checks for the built page and puppeteer-core before starting node, so a missing build gives a
// message that names the script to run rather than a driver that dies.
ChildProcess StartDriver(const BrowserSetup& setup) {
  namespace fs = std::filesystem;
  if (!fs::exists(fs::path(setup.page_folder) / "index.html")) {
    throw HarnessError("no page in " + setup.page_folder + ": run scripts/web.sh");
  }
  if (!fs::exists(fs::path(setup.driver_modules) / "puppeteer-core")) {
    throw HarnessError("no puppeteer-core in " + setup.driver_modules + ": run scripts/web.sh");
  }
  Environment environment = Environment::Inherited();
  // Node looks up modules in NODE_PATH, so the driver script finds puppeteer-core in
  // `driver_modules`.
  environment.Set("NODE_PATH", setup.driver_modules);
  std::vector<std::string> command{"node", setup.driver_script, setup.page_folder,
                                   EngineName(setup.engine)};
  if (setup.ordinary_caching) command.push_back("ordinary-caching");
  // Pipes on both ends: Command writes each request to the driver's input and reads its one-line
  // reply.
  return ChildProcess(command, environment, ChildStreams::kPipes);
}

// A position for the driver: a CSS pixel may be fractional.
std::string Position(double x, double y) {
  // Default stream formatting: 12.5 gives "12.5" and 3 gives "3", so a fractional CSS position
  // reaches the driver unrounded, up to six significant digits.
  std::ostringstream text;
  text << x << " " << y;
  return text.str();
}

}  // namespace

const char* EngineName(Engine engine) {
  switch (engine) {
    case Engine::kChromium:
      return "chromium";
    case Engine::kFirefox:
      return "firefox";
    case Engine::kWebKit:
      return "webkit";
  }
  // Reached only for a value outside the three enumerators.
  return "";
}

BrowserSetup PageSetup(const std::string& page_folder, Engine engine) {
  // The driver's modules are looked for inside the page folder, in driver/node_modules.
  return {page_folder, RADIAL_BROWSER_DRIVER, page_folder + "/driver/node_modules", engine};
}

// Decodes standard base64 (A–Z, a–z, 0–9, '+', '/'), dropping trailing '=' first and throwing on
// any other character, including a '=' before the end, a space or a newline. Each sextet shifts
// into `bits`, and a byte is emitted once eight bits are waiting. For "TWE=": T=19, W=22 gives
// 1238 over 12 bits, so byte 1238>>4 = 77 ('M'); E=4 gives 79236 over 10 bits, so byte
// (79236>>2)&0xFF = 0x61 ('a'); the 2 bits left over are dropped, so the result is "Ma". Empty
// input gives an empty string.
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
    // High bits of `bits` may wrap away as unsigned, which does no harm: only the low bit_count+8
    // bits, at most 13, are ever read.
    bits = (bits << 6) | static_cast<unsigned>(sextet);
    bit_count += 6;
    if (bit_count >= 8) {
      bit_count -= 8;
      bytes.push_back(static_cast<char>((bits >> bit_count) & 0xFF));
    }
  }
  return bytes;
}

// A 32-bit FNV-1a hash of the capture's red, green and blue bytes (no alpha), taken as if the
// capture were enlarged `scale` times. Each pixel is repeated in a scale-by-scale block: at scale
// 2 the loops visit twice the width and twice the height and read pixel (x/2, y/2). Pixels are
// taken row by row.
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
  // Closing its input lets the driver read end of input; the wait for it is bounded at ten
  // seconds.
  driver_.CloseInput();
  driver_.WaitForExit(std::chrono::seconds(10));
}

// One request, one reply, in strict turn: a reply of "ok" gives an empty string, "ok <rest>" gives
// <rest>, and anything else throws with the reply in the message. Every other method here is built
// on this, so each blocks until the driver answers.
std::string BrowserPage::Command(std::string_view command) {
  // Only the first word is kept for error messages; with no space, the whole command is kept.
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

void BrowserPage::Load(const PageTab& tab) {
  std::ostringstream command;
  command << "load";
  if (tab.phone) command << " phone";
  if (tab.reduced_motion) command << " reduced-motion";
  // The ratio goes in only when positive, and the path always comes last: a phone tab with ratio 2
  // and path index.html gives "load phone 2 index.html".
  if (tab.ratio > 0) command << " " << tab.ratio;
  command << " " << tab.path;
  Command(command.str());
}

void BrowserPage::SetViewport(ScreenSize css_pixels) {
  Command("viewport " + std::to_string(css_pixels.width) + " " + std::to_string(css_pixels.height));
}

void BrowserPage::Zoom(double ratio) {
  std::ostringstream command;
  command << "zoom " << ratio;
  Command(command.str());
}

std::string BrowserPage::Title() { return Command("title"); }

std::optional<ScreenSize> BrowserPage::CanvasSize() {
  const Layout layout = PageLayout();
  const double width = layout.canvas_width;
  const double height = layout.canvas_height;
  // A canvas size of, say, 320.5 CSS pixels cannot be given as whole pixels, so the result is
  // empty.
  if (width != static_cast<int>(width) || height != static_cast<int>(height)) return std::nullopt;
  return ScreenSize{static_cast<int>(width), static_cast<int>(height)};
}

bool BrowserPage::Drawn() { return Command("drawn") == "yes"; }

std::optional<CanvasCapture> BrowserPage::CaptureCanvas() {
  std::istringstream reply(Command("capture"));
  int width = 0;
  int height = 0;
  double scale = 0;
  std::string rgba;
  // The reply is "width height scale base64", where the base64 carries four RGBA bytes per pixel.
  reply >> width >> height >> scale >> rgba;
  const std::string bytes = DecodeBase64(rgba);
  // The byte count is checked before the scale, so a malformed capture throws even when its scale
  // would also be refused.
  if (width <= 0 || height <= 0 || bytes.size() != std::size_t{4} * width * height) {
    throw HarnessError("the browser driver's capture is not " + std::to_string(width) + " x " +
                       std::to_string(height) + " RGBA pixels");
  }
  // A scale below 1 or a fractional one such as 1.5 gives no capture rather than an error.
  if (scale < 1 || scale != static_cast<int>(scale)) return std::nullopt;
  CanvasCapture capture;
  capture.scale = static_cast<int>(scale);
  capture.pixels.width = width;
  capture.pixels.height = height;
  capture.pixels.pixels.resize(static_cast<std::size_t>(width) * height);
  for (std::size_t i = 0; i < capture.pixels.pixels.size(); ++i) {
    // Alpha, every fourth byte, is dropped.
    capture.pixels.pixels[i] = {static_cast<std::uint8_t>(bytes[4 * i]),
                                static_cast<std::uint8_t>(bytes[4 * i + 1]),
                                static_cast<std::uint8_t>(bytes[4 * i + 2])};
  }
  return capture;
}

// The twelve frames' digests at `scale` are made once, here, up front. Each call of the returned
// source then asks the driver for one digest. A canvas of the wrong size, or a digest that matches
// no frame, gives a match with no frame set. The page must outlive the source, which holds `this`.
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

// Unlike ExactLooks, the scale comes from each reply's width. The frames' digests for a scale are
// made the first time that scale is seen, then reused. Copies of the source share the cache
// through the shared pointer. The page and `frames` must outlive the source.
Screen::LookSource BrowserPage::BlockLooks(const FrameSet& frames) {
  // The frames' digests at each scale met, made the first time it is met.
  auto digests = std::make_shared<std::map<int, std::array<std::uint32_t, kFrameCount>>>();
  return [this, &frames, digests] {
    FrameMatch match;
    const std::optional<BlockDigest> seen = DigestInBlocks();
    if (!seen) return match;
    // try_emplace inserts a zeroed array only for a new scale; `made` then tells the loop below to
    // fill it.
    auto [at, made] = digests->try_emplace(seen->blocks);
    for (int frame = 0; made && frame < kFrameCount; ++frame) {
      at->second[static_cast<std::size_t>(frame)] =
          CanvasDigest(frames.ClientAreaShowing(frame), seen->blocks);
    }
    for (int frame = 0; frame < kFrameCount; ++frame) {
      if (at->second[static_cast<std::size_t>(frame)] == seen->digest) {
        match.frame = frame;
        match.edge_intact = true;
      }
    }
    return match;
  };
}

BrowserPage::DigestReply BrowserPage::ReadDigest() {
  std::istringstream text(Command("digest"));
  DigestReply reply;
  text >> reply.width >> reply.height >> reply.scale >> reply.digest;
  // Any of the four fields failing to parse throws.
  if (!text) throw HarnessError("the browser driver's digest is no digest");
  return reply;
}

std::optional<std::uint32_t> BrowserPage::Digest(int scale) {
  const DigestReply reply = ReadDigest();
  // Width, height and reported scale must all agree with `scale`, or the digest is not used.
  if (reply.width != kClientWidth * scale || reply.height != kClientHeight * scale ||
      reply.scale != scale) {
    return std::nullopt;
  }
  return reply.digest;
}

std::optional<BrowserPage::BlockDigest> BrowserPage::DigestInBlocks() {
  const DigestReply reply = ReadDigest();
  // Integer division: a width below kClientWidth gives 0 and is refused. Twice the client width,
  // with twice the client height, gives 2.
  const int blocks = reply.width / kClientWidth;
  if (blocks < 1 || reply.width != kClientWidth * blocks ||
      reply.height != kClientHeight * blocks) {
    return std::nullopt;
  }
  return BlockDigest{blocks, reply.digest};
}

// std::stod throws if the reply does not start with a number.
double BrowserPage::ClockStep() { return std::stod(Command("clock")); }

void BrowserPage::Key(std::string_view key) { Command("key " + std::string(key)); }

void BrowserPage::MoveTo(int x, int y) {
  Command("move " + std::to_string(x) + " " + std::to_string(y));
}

void BrowserPage::Click() { Command("click"); }

void BrowserPage::DoubleClick() { Command("doubleclick"); }

bool BrowserPage::Ended() { return Command("ended") == "yes"; }

void BrowserPage::StartAgain() { Command("again"); }

std::string BrowserPage::ErrorLine() { return Command("error"); }

BrowserPage::Status BrowserPage::PageStatus() {
  std::istringstream reply(Command("status"));
  std::string loading;
  std::string buttons;
  std::string again;
  std::string note;
  reply >> loading >> buttons >> again >> note;
  if (!reply) throw HarnessError("the browser driver's status is no status");
  // Each flag is true only for its exact word; any other word reads as false.
  return {loading == "yes", buttons == "live", again == "yes", note == "yes"};
}

BrowserPage::Builds BrowserPage::PageBuilds() {
  std::istringstream reply(Command("build"));
  Builds builds;
  reply >> builds.page;
  // After the first word, every further word is a loaded file, in reply order.
  for (std::string file; reply >> file;) builds.loaded.push_back(file);
  return builds;
}

// The reply is carried as base64, so that one protocol line can hold text with spaces or line
// breaks.
std::string BrowserPage::ProgramSaid() { return DecodeBase64(Command("said")); }

void BrowserPage::Tap(double x, double y) { Command("tap " + Position(x, y)); }

void BrowserPage::DoubleTap(double x, double y) { Command("doubletap " + Position(x, y)); }

void BrowserPage::TouchStart(double x, double y) { Command("touch start " + Position(x, y)); }

void BrowserPage::TouchMove(double x, double y) { Command("touch move " + Position(x, y)); }

void BrowserPage::TouchEnd() { Command("touch end"); }

void BrowserPage::TapThenTouch(double x, double y) { Command("tap-then-touch " + Position(x, y)); }

std::string BrowserPage::PressControl(std::string_view key) {
  return Command("control " + std::string(key));
}

BrowserPage::Layout BrowserPage::PageLayout() {
  std::istringstream text(Command("layout"));
  Layout layout;
  text >> layout.scroll_width >> layout.scroll_height >> layout.viewport_width >>
      layout.viewport_height >> layout.canvas_width >> layout.canvas_height >>
      layout.backing_width >> layout.backing_height >> layout.ratio >> layout.controls_bottom;
  if (!text) throw HarnessError("the browser driver's layout is no layout");
  return layout;
}

// ---- The page for everyone -------------------------------------------------------------------

void BrowserPage::LoadFromDisk(std::string_view path) { Command("load-file " + std::string(path)); }

// Gives "touch drag x0 y0 x1 y1 steps" in whole CSS pixels, unlike the fractional positions of the
// taps and touches.
void BrowserPage::Drag(int x0, int y0, int x1, int y1, int steps) {
  Command("touch drag " + std::to_string(x0) + " " + std::to_string(y0) + " " + std::to_string(x1) +
          " " + std::to_string(y1) + " " + std::to_string(steps));
}

void BrowserPage::SetOffline(bool offline) { Command(offline ? "offline on" : "offline off"); }

bool BrowserPage::ServedOver(std::string_view protocol) {
  return Command("served " + std::string(protocol)) == "yes";
}

void BrowserPage::SetSilent(bool silent) { Command(silent ? "silent on" : "silent off"); }

void BrowserPage::ReplaceFile(std::string_view file, const std::string& with) {
  // An empty `with` sends the file name alone, with no second word.
  Command("replace " + std::string(file) + (with.empty() ? "" : " " + with));
}

void BrowserPage::Serve(const std::string& folder) { Command("serve " + folder); }

bool BrowserPage::KeptForOffline() { return Command("kept") == "yes"; }

BrowserPage::ScreenPixels BrowserPage::ViewOnTheScreen() {
  std::istringstream reply(Command("screen-pixels"));
  ScreenPixels pixels;
  reply >> pixels.width >> pixels.height >> pixels.uneven_columns >> pixels.uneven_rows >>
      pixels.differing;
  // All five fields must parse, or the reply is refused.
  if (!reply) throw HarnessError("the browser driver's screen-pixels is not five numbers");
  return pixels;
}

BrowserPage::Heard BrowserPage::StateHeard() {
  std::istringstream reply(Command("heard"));
  Heard heard;
  std::string text;
  if (!(reply >> heard.changes)) throw HarnessError("the browser driver's heard has no count");
  // The count is required; the text is optional.
  if (reply >> text) heard.text = DecodeBase64(text);  // nothing said yet: no text
  return heard;
}

std::vector<std::string> BrowserPage::CommandButtons() {
  std::istringstream lines(DecodeBase64(Command("buttons")));
  std::vector<std::string> buttons;
  // One button per line of the decoded text.
  for (std::string line; std::getline(lines, line);) buttons.push_back(line);
  return buttons;
}

BrowserPage::AccessibleView BrowserPage::ViewInAccessibilityTree() {
  std::istringstream lines(DecodeBase64(Command("accessible")));
  AccessibleView view;
  // Role, name and description, one line each; a line the reply lacks leaves its field empty.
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
  // Only "yes" sets the ring; a missing second word leaves it false.
  focused.ring = ring == "yes";
  return focused;
}

void BrowserPage::ClickText() { Command("click-text"); }

BrowserPage::ViewChoice BrowserPage::ChooseView(std::string_view view) {
  const std::string reply = Command("view " + std::string(view));
  // "same ?view=parallel", or "same" alone when the address has no query.
  const std::size_t space = reply.find(' ');
  const std::string document = reply.substr(0, space);
  // The query is everything after the first space; the flag is true only when the first word is
  // "same".
  return {space == std::string::npos ? "" : reply.substr(space + 1), document == "same"};
}

}  // namespace radial::e2e
