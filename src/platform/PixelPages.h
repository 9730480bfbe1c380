#pragma once
// Large pixel buffers in pages of their own: given back to the system when they go (the heap
// would keep them), clear without being written, and mapped in one go instead of one fault per
// page on first touch.
#include <cstddef>

namespace vimo {

// Buffers smaller than this come from the heap.
constexpr size_t kOwnPagesFrom = size_t(64) << 10;

// Cleared pages for `bytes` of pixels; null when the system refuses. Given back with
// unmapPixels and the same size.
void* mapPixels(size_t bytes);
void unmapPixels(void* data, size_t bytes);

} // namespace vimo
