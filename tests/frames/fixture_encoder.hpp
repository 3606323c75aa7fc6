// Makes the small wrong files the format check must reject: libjpeg encodes a picture with one
// setting changed, or a good file is patched in one place.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/decoded_image.hpp"

namespace frames_check {

using radial::test_jpeg::RgbImage;

// Each field defaults to what the frame format wants.
struct EncoderSettings {
  int quality = 90;
  bool progressive = false;
  bool fullChroma = false;  // sample Cb and Cr 2 x 2 like Y (4:4:4)
  int restartRows = 0;      // a restart marker every this many MCU rows
  bool writeJfif = true;
  int jfifMinorVersion = 1;
  int densityUnit = 1;
  int density = 96;
  bool grayscale = false;
  std::string comment;  // written as a COM marker when not empty
};

// libjpeg reports a failure by ending the process with its message, which fails the test run.
std::vector<std::uint8_t> encodeFixture(const RgbImage& image, const EncoderSettings& settings);

// A 2 x 2 RGB thumbnail added to the JFIF header (the APP0 segment right after SOI).
std::vector<std::uint8_t> withThumbnail(std::vector<std::uint8_t> bytes);

// The frame header's sample precision byte set to bits (the pixels stay 8-bit coded).
std::vector<std::uint8_t> withPrecision(std::vector<std::uint8_t> bytes, std::uint8_t bits);

// Every other pixel and row: the picture at half size.
RgbImage halfSize(const RgbImage& image);

}  // namespace frames_check
