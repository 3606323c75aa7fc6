// The allocation test's counter: this executable replaces the global operator new and
// operator new[] (every form: plain, nothrow, aligned) with versions that count each call.
#pragma once

#include <cstdint>

namespace radial::alloc_test {

// How many global operator new and new[] calls this process has made so far.
std::int64_t AllocationsSoFar();

}  // namespace radial::alloc_test
