// Decoding the frame set, on the calling thread and on a thread of its own: the embedded
// frames become twelve pictures of the frame size in the window's pixel format, and a frame
// that does not decode stops start-up with its name.
#include <SDL.h>
#include <gtest/gtest.h>
#include <turbojpeg.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "frames/frame_set.hpp"
#include "tests/support/decoded_image.hpp"
#include "window/errors.hpp"
#include "window/sdl/picture.hpp"

namespace radial {
namespace {

struct TurboJpegDeleter {
  void operator()(void* handle) const { tjDestroy(handle); }
};
using TurboJpegHandle = std::unique_ptr<void, TurboJpegDeleter>;

TEST(DecodeFrames, EmbeddedFramesBecomeTwelveFrameSizedPictures) {
  const FrameHolders holders = DecodeFrames(EmbeddedFrames());
  for (const Picture& picture : holders) {
    ASSERT_FALSE(picture.empty());
    EXPECT_EQ(picture.Width(), kFrameWidth);
    EXPECT_EQ(picture.Height(), kFrameHeight);
    EXPECT_EQ(picture.surface()->format->format, kPicturePixelFormat);
  }
}

// The two ways to decode, which must give the same pictures and the same errors.
struct DecodePath {
  const char* name;
  FrameHolders (*decode)(std::span<const EmbeddedFrame, kFrameCount> frames);
};
constexpr DecodePath kDecodePaths[] = {
    {"on the calling thread", DecodeFrames},
    {"on a thread of its own",
     [](std::span<const EmbeddedFrame, kFrameCount> frames) {
       return HoldFrames(BackgroundDecoding(frames, kPictureLayout).Take());
     }},
};

// Every pixel of every picture, whichever thread decoded it into the shared block, against the
// frame decoded here on its own by the test side's decoder: SDL reads it as that colour, and it
// lies in memory as an X window surface of depth 24 holds it, a 32-bit word 0x..RRGGBB in the
// machine's byte order, so showing it converts nothing. Catches a swapped channel order, frames
// that overlap in the block, a wrong pitch or offset, and a frame left half written at the join.
TEST(DecodeFrames, PicturesHoldEachFramesColoursAsTheWindowSurfaceHoldsThem) {
  std::vector<test_jpeg::RgbImage> reference;
  for (const EmbeddedFrame& frame : EmbeddedFrames()) {
    reference.push_back(test_jpeg::DecodeJpeg(frame.bytes));
  }
  for (const DecodePath& path : kDecodePaths) {
    SCOPED_TRACE(path.name);
    const FrameHolders holders = path.decode(EmbeddedFrames());
    for (std::size_t index = 0; index < holders.size(); ++index) {
      const SDL_Surface& surface = *holders[index].surface();
      const test_jpeg::RgbImage& expected = reference[index];
      ASSERT_EQ(expected.width, kFrameWidth);
      ASSERT_EQ(expected.height, kFrameHeight);
      int other_colours = 0;
      int other_words = 0;
      for (int y = 0; y < kFrameHeight; ++y) {
        const auto* row = static_cast<const unsigned char*>(surface.pixels) + y * surface.pitch;
        for (int x = 0; x < kFrameWidth; ++x) {
          std::uint32_t word = 0;
          std::memcpy(&word, row + x * 4, sizeof word);
          Uint8 r = 0, g = 0, b = 0;
          SDL_GetRGB(word, surface.format, &r, &g, &b);
          const std::uint8_t* rgb = expected.pixel(x, y);
          if (r != rgb[0] || g != rgb[1] || b != rgb[2]) ++other_colours;
          const std::uint32_t xrgb =
              std::uint32_t{rgb[0]} << 16 | std::uint32_t{rgb[1]} << 8 | rgb[2];
          if ((word & 0xFFFFFF) != xrgb) ++other_words;
        }
      }
      EXPECT_EQ(other_colours, 0) << "frame " << index;
      EXPECT_EQ(other_words, 0) << "frame " << index;
    }
  }
}

// A small JPEG of another size, made here with TurboJPEG's encoder.
std::vector<unsigned char> SmallJpeg(int width, int height) {
  const TurboJpegHandle compressor(tjInitCompress());
  std::vector<unsigned char> rgb(static_cast<std::size_t>(width) * height * 3, 128);
  unsigned char* jpeg = nullptr;
  unsigned long size = 0;
  EXPECT_EQ(tjCompress2(compressor.get(), rgb.data(), width, 0, height, TJPF_RGB, &jpeg, &size,
                        TJSAMP_420, 90, 0),
            0);
  std::vector<unsigned char> bytes(jpeg, jpeg + size);
  tjFree(jpeg);
  return bytes;
}

struct BadFrameCase {
  const char* name;
  int index;                                           // the frame that gets the bad bytes
  std::vector<unsigned char> (*bad_bytes)(int index);  // made from that frame's good bytes
  const char* why;                                     // expected in the message
};

std::vector<unsigned char> GoodBytes(int index) {
  const auto bytes = EmbeddedFrames()[static_cast<std::size_t>(index)].bytes;
  return {bytes.begin(), bytes.end()};
}

class DecodeBadFrameTest : public testing::TestWithParam<BadFrameCase> {};

TEST_P(DecodeBadFrameTest, StopsStartUpNamingTheFrame) {
  const BadFrameCase& c = GetParam();
  const std::vector<unsigned char> bad = c.bad_bytes(c.index);
  std::array<EmbeddedFrame, kFrameCount> frames;
  std::copy(EmbeddedFrames().begin(), EmbeddedFrames().end(), frames.begin());
  frames[static_cast<std::size_t>(c.index)].bytes = bad;

  const std::string name = std::string(frames[static_cast<std::size_t>(c.index)].file_name);
  for (const DecodePath& path : kDecodePaths) {
    SCOPED_TRACE(path.name);
    try {
      path.decode(frames);
      ADD_FAILURE() << "a bad frame was decoded";
    } catch (const StartupError& error) {
      const std::string expected_start =
          "frame " + std::to_string(c.index) + " (" + name + ") cannot be decoded: ";
      const std::string message = error.what();
      EXPECT_EQ(message.substr(0, expected_start.size()), expected_start) << message;
      EXPECT_NE(message.find(c.why), std::string::npos) << message;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Faults, DecodeBadFrameTest,
    testing::Values(BadFrameCase{"Truncated", 7,
                                 [](int index) {
                                   std::vector<unsigned char> bytes = GoodBytes(index);
                                   bytes.resize(bytes.size() / 2);
                                   return bytes;
                                 },
                                 "Premature end of JPEG file"},
                    BadFrameCase{"HeadersWithoutScan", 3,
                                 [](int index) {
                                   std::vector<unsigned char> bytes = GoodBytes(index);
                                   bytes.resize(600);
                                   return bytes;
                                 },
                                 "JPEG"},
                    BadFrameCase{"NotAJpeg", 0,
                                 [](int index) {
                                   std::vector<unsigned char> bytes = GoodBytes(index);
                                   bytes[0] = 0x00;
                                   bytes[1] = 0x00;
                                   return bytes;
                                 },
                                 "Not a JPEG file"},
                    BadFrameCase{"WrongSize", 11, [](int) { return SmallJpeg(16, 24); },
                                 "it is 16 x 24 pixels, not 512 x 384"},
                    BadFrameCase{"Empty", 5, [](int) { return std::vector<unsigned char>(); },
                                 "the file is empty"}),
    [](const testing::TestParamInfo<BadFrameCase>& info) { return std::string(info.param.name); });

TEST(DecodeFrames, NamesTheFirstBadFrame) {
  std::array<EmbeddedFrame, kFrameCount> frames;
  std::copy(EmbeddedFrames().begin(), EmbeddedFrames().end(), frames.begin());
  const std::vector<unsigned char> garbage(100, 0x55);
  frames[4].bytes = garbage;
  frames[9].bytes = garbage;
  for (const DecodePath& path : kDecodePaths) {
    SCOPED_TRACE(path.name);
    try {
      path.decode(frames);
      ADD_FAILURE() << "bad frames were decoded";
    } catch (const StartupError& error) {
      EXPECT_EQ(std::string(error.what()).rfind("frame 4 (frame04.jpg)", 0), 0u) << error.what();
    }
  }
}

// The system can refuse a thread (too many processes, no memory): start-up then says what
// failed, not only the system's words.
TEST(BackgroundDecoding, ThatCannotStartSaysWhatFailed) {
  const auto refuse = [](std::function<FramePixels()>) -> std::future<FramePixels> {
    throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
  };
  try {
    BackgroundDecoding decoding(EmbeddedFrames(), kPictureLayout, refuse);
    ADD_FAILURE() << "a refused thread was taken for a started one";
  } catch (const StartupError& error) {
    EXPECT_EQ(std::string(error.what()),
              "the frame decoding thread cannot be started: " +
                  std::make_error_code(std::errc::resource_unavailable_try_again).message());
  }
}

}  // namespace
}  // namespace radial
