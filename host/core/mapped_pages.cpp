#include "mapped_pages.hpp"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>

namespace nirva {

void dropMappedPages(const void* data, std::size_t size) noexcept {
  const long pageSize = sysconf(_SC_PAGESIZE);
  if (pageSize <= 0 || data == nullptr) return;
  const auto page = static_cast<std::uintptr_t>(pageSize);
  const auto begin = reinterpret_cast<std::uintptr_t>(data);
  const std::uintptr_t first = (begin + page - 1) & ~(page - 1);
  const std::uintptr_t end = (begin + size) & ~(page - 1);
  // Only a hint about memory: nothing to report when the system declines it.
  if (end > first) {
    // Page alignment is arithmetic on the address, so the pointer comes back from an integer.
    madvise(reinterpret_cast<void*>(first),  // NOLINT(performance-no-int-to-ptr)
            end - first, MADV_DONTNEED);
  }
}

}  // namespace nirva
