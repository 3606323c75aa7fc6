// Walking JPEG markers and checking the frame format rules.
#include "jpeg_format.hpp"

#include <cstdio>

namespace frames_check {

namespace {

// The second byte of each marker, after its 0xFF.
constexpr std::uint8_t kSoi = 0xD8;
constexpr std::uint8_t kEoi = 0xD9;
constexpr std::uint8_t kSos = 0xDA;
constexpr std::uint8_t kDqt = 0xDB;
constexpr std::uint8_t kDri = 0xDD;
constexpr std::uint8_t kDht = 0xC4;
constexpr std::uint8_t kSof0 = 0xC0;
constexpr std::uint8_t kApp0 = 0xE0;

// RST0 to RST7.
bool isRestart(std::uint8_t code) { return code >= 0xD0 && code <= 0xD7; }
// Start-of-frame codes: C0..CF except DHT (C4), JPG (C8) and DAC (CC).
bool isStartOfFrame(std::uint8_t code) {
  return code >= 0xC0 && code <= 0xCF && code != 0xC4 && code != 0xC8 && code != 0xCC;
}
// Markers with no length field after them; 0x01 is TEM.
bool isStandalone(std::uint8_t code) {
  return code == kSoi || code == kEoi || code == 0x01 || isRestart(code);
}

// Big-endian; the caller must have checked that at + 1 is in range.
unsigned be16(const std::vector<std::uint8_t>& p, std::size_t at) {
  return (p[at] << 8) | p[at + 1];
}

std::string hex(std::uint8_t code) {
  char text[8];
  std::snprintf(text, sizeof text, "0x%02X", code);
  return text;
}

}  // namespace

// The label that starts each line of details; "?" only for a value outside the enum.
std::string name(Property property) {
  switch (property) {
    case Property::Markers:
      return "markers";
    case Property::Jfif:
      return "JFIF 1.01 header";
    case Property::Density:
      return "density 96 x 96 dpi";
    case Property::Thumbnail:
      return "no thumbnail";
    case Property::Baseline:
      return "baseline SOF0 only";
    case Property::Precision:
      return "8-bit precision";
    case Property::Dimensions:
      return "512 x 384";
    case Property::Components:
      return "3 components, 2x2 / 1x1 / 1x1";
    case Property::QuantTables:
      return "two quantisation tables";
    case Property::HuffmanTables:
      return "four Huffman tables";
    case Property::RestartMarkers:
      return "no restart markers";
    case Property::ExtraMarkers:
      return "no other markers";
    case Property::FileSize:
      return "file size";
  }
  return "?";
}

// Splits the file into markers and their payloads, the segment without its length field; RST
// markers inside a scan are listed with empty payloads. On a failure the markers read so far are
// returned with wellFormed false and the problem named, since fail returns a copy of the walk.
MarkerWalk walkMarkers(const std::vector<std::uint8_t>& bytes) {
  MarkerWalk walk;
  auto fail = [&](std::string problem) {
    walk.wellFormed = false;
    walk.problem = std::move(problem);
    return walk;
  };
  std::size_t at = 0;
  bool inScan = false;
  while (at < bytes.size()) {
    if (inScan) {
      // Coded data: 0xFF 0x00 is a stuffed data byte and 0xFF 0xFF fill; RSTn stays in
      // the scan; any other marker ends it.
      if (bytes[at] != 0xFF) {
        ++at;
        continue;
      }
      if (at + 1 >= bytes.size()) {
        return fail("file ends inside coded data");
      }
      const std::uint8_t next = bytes[at + 1];
      // A fill byte is skipped alone so the next 0xFF is read again as a possible marker: FF FF D9
      // steps one byte, then FF D9 ends the scan.
      if (next == 0x00 || next == 0xFF) {
        at += next == 0x00 ? 2 : 1;
        continue;
      }
      if (isRestart(next)) {
        walk.markers.push_back({next, {}});
        at += 2;
        continue;
      }
      // Any other marker ends the scan, and at still points at its 0xFF, so the code below reads
      // it as the next marker.
      inScan = false;
    }
    // Outside a scan no byte may sit between segments: each position must start a marker.
    if (bytes[at] != 0xFF || at + 1 >= bytes.size()) {
      return fail("no marker at byte " + std::to_string(at));
    }
    const std::uint8_t code = bytes[at + 1];
    at += 2;
    if (isStandalone(code)) {
      walk.markers.push_back({code, {}});
      if (code == kEoi) {
        if (at != bytes.size()) {
          return fail(std::to_string(bytes.size() - at) + " bytes after EOI");
        }
        return walk;
      }
      continue;
    }
    if (at + 2 > bytes.size()) {
      return fail("file ends inside the length of marker " + hex(code));
    }
    const std::size_t length = be16(bytes, at);
    // The length includes its own two bytes, so below 2 is impossible and would not move past the
    // segment.
    if (length < 2 || at + length > bytes.size()) {
      return fail("segment " + hex(code) + " runs past the end of the file");
    }
    walk.markers.push_back({code,
                            {bytes.begin() + static_cast<std::ptrdiff_t>(at + 2),
                             bytes.begin() + static_cast<std::ptrdiff_t>(at + length)}});
    at += length;
    // Only SOS is followed by coded data; every other segment is followed directly by a marker.
    inScan = code == kSos;
  }
  return fail("no EOI");
}

// Checks every rule rather than stopping at the first, so the set can hold several properties;
// details, when given, gets a line for each finding, which can mean more than one line for a
// property.
std::set<Property> brokenProperties(const std::vector<std::uint8_t>& bytes, ByteRange range,
                                    std::vector<std::string>* details) {
  std::set<Property> broken;
  auto breaks = [&](Property property, const std::string& why) {
    broken.insert(property);
    if (details) {
      details->push_back(name(property) + ": " + why);
    }
  };

  // Both ends of the range are allowed.
  if (bytes.size() < range.minBytes || bytes.size() > range.maxBytes) {
    breaks(Property::FileSize, std::to_string(bytes.size()) + " bytes, outside " +
                                   std::to_string(range.minBytes) + ".." +
                                   std::to_string(range.maxBytes));
  }

  // A walk that failed still yields its markers so far, so a cut-off file can break other
  // properties besides Markers.
  const MarkerWalk walk = walkMarkers(bytes);
  if (!walk.wellFormed) {
    breaks(Property::Markers, walk.problem);
  }
  const auto& markers = walk.markers;
  if (markers.empty() || markers.front().code != kSoi) {
    breaks(Property::Markers, "does not start with SOI");
  }

  // JFIF header: APP0 right after SOI.
  if (markers.size() < 2 || markers[1].code != kApp0) {
    breaks(Property::Jfif, "no APP0 segment right after SOI");
  } else {
    const auto& p = markers[1].payload;
    // Fourteen bytes: the identifier (5), version (2), unit (1), two densities (4) and the
    // thumbnail's width and height (2).
    const bool jfif =
        p.size() >= 14 && p[0] == 'J' && p[1] == 'F' && p[2] == 'I' && p[3] == 'F' && p[4] == 0;
    if (!jfif) {
      breaks(Property::Jfif, "APP0 is not a JFIF header");
    } else {
      if (p[5] != 1 || p[6] != 1) {
        breaks(Property::Jfif, "version " + std::to_string(p[5]) + "." + std::to_string(p[6]));
      }
      const unsigned xDensity = be16(p, 8);
      const unsigned yDensity = be16(p, 10);
      if (p[7] != 1 || xDensity != 96 || yDensity != 96) {
        breaks(Property::Density, "unit " + std::to_string(p[7]) + ", " + std::to_string(xDensity) +
                                      " x " + std::to_string(yDensity));
      }
      // withThumbnail's output reads here as 2 x 2 with 12 bytes.
      if (p[12] != 0 || p[13] != 0 || p.size() != 14) {
        breaks(Property::Thumbnail, std::to_string(p[12]) + " x " + std::to_string(p[13]) +
                                        " with " + std::to_string(p.size() - 14) + " bytes");
      }
    }
  }

  int frames = 0;
  int scans = 0;
  int quantTables = 0;
  int huffmanTables = 0;
  // Example: a table byte of 0x11 (AC, id 1) fills slot 17.
  std::set<int> huffmanSlots;  // class * 16 + id
  for (std::size_t i = 0; i < markers.size(); ++i) {
    const Marker& marker = markers[i];
    const auto& p = marker.payload;
    // Every start-of-frame code is counted, so a progressive frame breaks Baseline both here and
    // through the frame count.
    if (isStartOfFrame(marker.code)) {
      ++frames;
      if (marker.code != kSof0) {
        breaks(Property::Baseline, "frame coded " + hex(marker.code));
      }
      // Precision, height, width and component count take 6 bytes; reading them needs at least
      // that many.
      if (p.size() < 6) {
        breaks(Property::Markers, "short frame header");
        continue;
      }
      if (p[0] != 8) {
        breaks(Property::Precision, std::to_string(p[0]) + " bits");
      }
      const unsigned height = be16(p, 1);
      const unsigned width = be16(p, 3);
      if (width != 512 || height != 384) {
        breaks(Property::Dimensions, std::to_string(width) + " x " + std::to_string(height));
      }
      // Three bytes a component (id, sampling, table), so three components need 15 bytes.
      const unsigned count = p[5];
      if (p.size() != 6 + 3 * count) {
        breaks(Property::Markers, "frame header length does not match its components");
        continue;
      }
      // Sampling holds horizontal in the high nibble and vertical in the low: Y 2 x 2 and both
      // chroma 1 x 1. A fullChroma fixture reports "3 components, sampling 1x1 1x1 1x1".
      const std::uint8_t wanted[3] = {0x22, 0x11, 0x11};
      bool sampling = count == 3;
      for (unsigned c = 0; sampling && c < 3; ++c) {
        sampling = p[6 + 3 * c + 1] == wanted[c];
      }
      if (!sampling) {
        std::string found = std::to_string(count) + " components, sampling";
        for (unsigned c = 0; c < count; ++c) {
          found += " " + std::to_string(p[6 + 3 * c + 1] >> 4) + "x" +
                   std::to_string(p[6 + 3 * c + 1] & 15);
        }
        breaks(Property::Components, found);
      }
    } else if (marker.code == kDqt) {
      // Each table: precision and id in one byte, then 64 entries of 1 (8-bit) or 2 bytes.
      std::size_t at = 0;
      while (at < p.size()) {
        // A nonzero high nibble means 16-bit entries, 128 bytes a table instead of 64.
        const bool wide = (p[at] >> 4) != 0;
        if (wide) {
          breaks(Property::QuantTables, "a 16-bit table");
        }
        ++quantTables;
        // A cut-off last table carries at past the end, which the length check below reports.
        at += 1 + (wide ? 128 : 64);
      }
      if (at != p.size()) {
        breaks(Property::Markers, "DQT length does not match its tables");
      }
    } else if (marker.code == kDht) {
      // Each table: class and id in one byte, 16 code counts, then that many values.
      std::size_t at = 0;
      // A table needs its class byte and 16 counts before its values can be summed.
      while (at + 17 <= p.size()) {
        std::size_t values = 0;
        for (int bits = 0; bits < 16; ++bits) {
          values += p[at + 1 + bits];
        }
        ++huffmanTables;
        huffmanSlots.insert((p[at] >> 4) * 16 + (p[at] & 15));
        at += 17 + values;
      }
      if (at != p.size()) {
        breaks(Property::Markers, "DHT length does not match its tables");
      }
    } else if (marker.code == kSos) {
      ++scans;
    } else if (marker.code == kDri) {
      breaks(Property::RestartMarkers, "DRI segment present");
    } else if (isRestart(marker.code)) {
      if (i == 0 || !isRestart(markers[i - 1].code)) {
        breaks(Property::RestartMarkers, "RST marker in the coded data");
      }
    } else if (marker.code != kSoi && marker.code != kEoi && !(marker.code == kApp0 && i == 1)) {
      breaks(Property::ExtraMarkers, "marker " + hex(marker.code));
    }
  }
  if (frames != 1) {
    breaks(Property::Baseline, std::to_string(frames) + " frame headers");
  }
  // A progressive file has several scans, so it breaks this as well.
  if (scans != 1) {
    breaks(Property::Baseline, std::to_string(scans) + " scans");
  }
  if (quantTables != 2) {
    breaks(Property::QuantTables, std::to_string(quantTables) + " tables");
  }
  // A file that defines the same slot twice counts more than four tables and fails even with these
  // four slots.
  const std::set<int> standardSlots{0x00, 0x01, 0x10, 0x11};  // DC 0, DC 1, AC 0, AC 1
  if (huffmanTables != 4 || huffmanSlots != standardSlots) {
    breaks(Property::HuffmanTables, std::to_string(huffmanTables) + " tables");
  }
  // Checked apart from the walk, because a walk that failed early returns without reaching EOI.
  if (markers.empty() || markers.back().code != kEoi) {
    breaks(Property::Markers, "does not end with EOI");
  }
  return broken;
}

}  // namespace frames_check
