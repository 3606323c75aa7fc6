// Input through xdotool, which sends real key and pointer events through XTEST.
#include "tests/e2e/harness/x_server.hpp"

namespace radial::e2e {

// Takes the server's client environment once, so every xdotool run below reaches that server's
// display.
Xdotool::Xdotool(const XvfbServer& server) : environment_(server.ClientEnvironment()) {}

// Each call runs xdotool to its end through RunTool, which throws HarnessError on a nonzero status
// or a hang, so a lost event stops the test.
void Xdotool::Run(const std::vector<std::string>& arguments) {
  std::vector<std::string> argv{"xdotool"};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  RunTool(argv, environment_);
}

void Xdotool::Key(std::string_view key_name) { Run({"key", std::string(key_name)}); }

void Xdotool::Keys(const std::vector<std::string>& key_names) {
  // With "--delay 0" xdotool sends the keys one after another without its pause between them.
  std::vector<std::string> arguments{"key", "--delay", "0"};
  arguments.insert(arguments.end(), key_names.begin(), key_names.end());
  Run(arguments);
}

void Xdotool::Type(std::string_view text) { Run({"type", "--delay", "0", std::string(text)}); }

void Xdotool::MoveTo(XWindowId window, int client_x, int client_y) {
  // With "--sync" xdotool waits until the pointer has arrived before it returns, so the next event
  // finds it in place.
  Run({"mousemove", "--sync", "--window", std::to_string(window), std::to_string(client_x),
       std::to_string(client_y)});
}

void Xdotool::Click() { Run({"click", "1"}); }

void Xdotool::DoubleClick() { Run({"click", "--repeat", "2", "--delay", "50", "1"}); }

}  // namespace radial::e2e
