// The harness at a whole-number window scale: a scaled capture seen back as view pixels, and
// the X resources a high-density desktop loads.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "tests/e2e/harness/frames.hpp"
#include "tests/e2e/harness/x_server.hpp"

namespace radial::e2e {

Capture SampledViewPixels(const Capture& client_area, int scale) {
  if (scale < 1) throw HarnessError("a scale is a whole number of at least 1");
  Capture view;
  view.width = client_area.width / scale;
  view.height = client_area.height / scale;
  view.pixels.reserve(static_cast<std::size_t>(view.width) * view.height);
  for (int y = 0; y < view.height; ++y) {
    for (int x = 0; x < view.width; ++x) {
      view.pixels.push_back(client_area.At(x * scale, y * scale));
    }
  }
  return view;
}

std::optional<Capture> ViewPixels(const Capture& client_area, int scale) {
  if (scale == 1) return client_area;
  Capture view = SampledViewPixels(client_area, scale);
  for (int y = 0; y < view.height; ++y) {
    for (int x = 0; x < view.width; ++x) {
      for (int dy = 0; dy < scale; ++dy) {
        for (int dx = 0; dx < scale; ++dx) {
          if (!(client_area.At(x * scale + dx, y * scale + dy) == view.At(x, y))) {
            return std::nullopt;
          }
        }
      }
    }
  }
  return view;
}

void LoadResources(const XvfbServer& server, std::string_view resources) {
  char path[] = "/tmp/radial-e2e-resources-XXXXXX";
  const int descriptor = mkstemp(path);
  if (descriptor < 0) throw HarnessError("cannot make a file for the X resources");
  close(descriptor);
  {
    std::ofstream file(path);
    file << resources << "\n";
  }
  // -nocpp: the resources are plain lines; no C preprocessor needs to be installed.
  const Finished xrdb = RunToEnd({"xrdb", "-nocpp", "-merge", path}, server.ClientEnvironment());
  std::remove(path);
  if (!xrdb.status || !xrdb.status->exited || xrdb.status->code != 0) {
    throw HarnessError("xrdb -merge failed: " + xrdb.standard_error);
  }
}

}  // namespace radial::e2e
