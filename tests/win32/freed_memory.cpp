// The test binary's operator new and delete over the C run time's heap, with the watch's
// quarantine: a block freed during a watch is filled with kFreedByte and kept, its size from
// _msize, so that nothing else is given it and a late write shows as a changed byte.
#include "tests/win32/freed_memory.hpp"

#include <malloc.h>

#include <array>
#include <cstdlib>
#include <cstring>
#include <new>

namespace radial {
namespace {

constexpr unsigned char kFreedByte = 0xDD;
// Far beyond what one destruction frees; a watch that sees more frees the rest at once.
constexpr std::size_t kHeldBack = 4096;

struct Quarantine {
  bool on = false;
  std::size_t count = 0;  // blocks held back, in `blocks`
  std::size_t overflow = 0;
  std::array<void*, kHeldBack> blocks{};
};

// Not a local static: operator delete may run before and after main.
Quarantine quarantine;

}  // namespace

FreedMemoryWatch::FreedMemoryWatch() {
  quarantine.count = 0;
  quarantine.overflow = 0;
  quarantine.on = true;
}

FreedMemoryWatch::~FreedMemoryWatch() {
  quarantine.on = false;
  for (std::size_t i = 0; i < quarantine.count; ++i) std::free(quarantine.blocks[i]);
  quarantine.count = 0;
}

std::size_t FreedMemoryWatch::blocks_freed() const {
  return quarantine.count + quarantine.overflow;
}

std::size_t FreedMemoryWatch::bytes_written_after_free() const {
  std::size_t written = 0;
  for (std::size_t i = 0; i < quarantine.count; ++i) {
    const auto* bytes = static_cast<const unsigned char*>(quarantine.blocks[i]);
    const std::size_t size = _msize(quarantine.blocks[i]);
    for (std::size_t at = 0; at < size; ++at) written += bytes[at] != kFreedByte ? 1 : 0;
  }
  return written;
}

}  // namespace radial

void* operator new(std::size_t size) {
  void* block = std::malloc(size == 0 ? 1 : size);
  if (block == nullptr) throw std::bad_alloc();
  return block;
}

void* operator new[](std::size_t size) { return operator new(size); }

void operator delete(void* block) noexcept {
  if (block == nullptr) return;
  radial::Quarantine& held = radial::quarantine;
  if (!held.on) {
    std::free(block);
    return;
  }
  std::memset(block, radial::kFreedByte, _msize(block));
  if (held.count < held.blocks.size()) {
    held.blocks[held.count++] = block;
  } else {
    ++held.overflow;
    std::free(block);
  }
}

void operator delete[](void* block) noexcept { operator delete(block); }
void operator delete(void* block, std::size_t) noexcept { operator delete(block); }
void operator delete[](void* block, std::size_t) noexcept { operator delete(block); }
