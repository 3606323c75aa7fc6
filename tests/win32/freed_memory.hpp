// A watch over memory freed while it is on, for the tests AddressSanitizer cannot serve (there
// is none for mingw-w64): the test binary's operator delete fills each block freed during the
// watch with a pattern and holds it back from reuse, and the watch's end finds every block
// that was written to after it was freed. Inert while no watch is on.
#pragma once

#include <cstddef>

namespace radial {

class FreedMemoryWatch {
 public:
  FreedMemoryWatch();
  ~FreedMemoryWatch();  // frees the blocks held back
  FreedMemoryWatch(const FreedMemoryWatch&) = delete;
  FreedMemoryWatch& operator=(const FreedMemoryWatch&) = delete;

  // The blocks freed since the watch began, and the bytes of them written to since.
  std::size_t blocks_freed() const;
  std::size_t bytes_written_after_free() const;
};

}  // namespace radial
