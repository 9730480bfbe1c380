#include "platform/PixelPages.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>

namespace vimo {

namespace {
constexpr size_t kHugePage = size_t(2) << 20;
} // namespace

// Populated now: one call maps every page, where touching them later faults page by page (a
// played session spends a quarter more CPU without it). A buffer of a huge page or more starts
// on a huge-page boundary and asks for huge pages there: whole ones only, so nothing is
// resident past the buffer's own end; systems too old to populate those fault them a huge page
// at a time.
void* mapPixels(size_t bytes) {
    if (bytes < kHugePage) {
        void* data = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_POPULATE, -1, 0);
        return data == MAP_FAILED ? nullptr : data;
    }
    void* span = mmap(nullptr, bytes + kHugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (span == MAP_FAILED) return nullptr;
    auto at = reinterpret_cast<uintptr_t>(span);
    uintptr_t start = (at + kHugePage - 1) & ~(kHugePage - 1);
    if (start > at) munmap(span, start - at);
    size_t page = size_t(sysconf(_SC_PAGESIZE));
    uintptr_t end = start + ((bytes + page - 1) & ~(page - 1));
    if (at + bytes + kHugePage > end) munmap(reinterpret_cast<void*>(end), at + bytes + kHugePage - end);
    void* data = reinterpret_cast<void*>(start);
    madvise(data, bytes & ~(kHugePage - 1), MADV_HUGEPAGE);
#ifdef MADV_POPULATE_WRITE
    madvise(data, bytes, MADV_POPULATE_WRITE);  // where it is refused, pages come on first touch
#endif
    return data;
}


void unmapPixels(void* data, size_t bytes) { munmap(data, bytes); }

} // namespace vimo
