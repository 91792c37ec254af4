#pragma once
// Giving back the pages of a read-only file mapping once they have been read.

#include <cstddef>

namespace nirva {

// Drops the pages that lie wholly inside [data, data + size) from this process's resident set.
// Only for read-only mappings of a file: a later read faults them back in from the file (on
// anonymous memory the bytes would be lost). Partial pages at either end are left alone.
void dropMappedPages(const void* data, std::size_t size) noexcept;

}  // namespace nirva
