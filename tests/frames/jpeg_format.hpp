// A JPEG marker walker and the frame format rules checked against what it finds: which
// properties of the frame format a file breaks.
#pragma once

#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace frames_check {

// The properties of the frame format, one per rule a file can break.
enum class Property {
  Markers,         // starts with SOI, well-formed segments, ends with EOI
  Jfif,            // an APP0 JFIF segment right after SOI, version 1.01
  Density,         // 96 x 96, unit 1 (dots per inch)
  Thumbnail,       // none: 0 x 0
  Baseline,        // one frame, coded SOF0 (baseline sequential)
  Precision,       // 8 bits per sample
  Dimensions,      // 512 x 384
  Components,      // three: Y sampled 2 x 2, Cb and Cr 1 x 1
  QuantTables,     // exactly two 8-bit quantisation tables
  HuffmanTables,   // exactly four: DC and AC for luminance and chrominance
  RestartMarkers,  // no DRI segment, no RSTn in the coded data
  ExtraMarkers,    // nothing beyond SOI, APP0, DQT, SOF0, DHT, SOS, EOI
  FileSize,        // within the byte range
};

std::string name(Property property);

struct ByteRange {
  std::size_t minBytes = 0;
  std::size_t maxBytes = SIZE_MAX;
};

inline constexpr ByteRange kFrameBytes{27460, 27873};

// One marker as found in the file: its code (the byte after 0xFF) and, for markers that carry
// a segment, the segment's bytes after the length field.
struct Marker {
  std::uint8_t code = 0;
  std::vector<std::uint8_t> payload;
};

struct MarkerWalk {
  std::vector<Marker> markers;  // in file order; RSTn inside coded data are included
  bool wellFormed = true;       // false when the file ends inside a segment or has junk
  std::string problem;          // what was wrong when not well formed
};

MarkerWalk walkMarkers(const std::vector<std::uint8_t>& bytes);

// The properties the file breaks (empty: a valid frame), with a line per finding in details.
std::set<Property> brokenProperties(const std::vector<std::uint8_t>& bytes, ByteRange range,
                                    std::vector<std::string>* details = nullptr);

}  // namespace frames_check
