#include "src/lib/heap_tuning.h"

#include <cstdlib>  // defines __GLIBC__, which no header above does

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace dad {

void keepFreedMemory() {
#if defined(__GLIBC__)
  mallopt(M_TRIM_THRESHOLD, 256 * 1024 * 1024);
  mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
#endif
}

void returnFreedMemory() {
#if defined(__GLIBC__)
  malloc_trim(0);
#endif
}

void returnFreedMemoryPast(std::size_t bytes) {
#if defined(__GLIBC__)
  // Free chunks and the unused tops of every arena (mmapped blocks go back when freed).
  if (mallinfo2().fordblks > bytes) malloc_trim(0);
#else
  (void)bytes;
#endif
}

}  // namespace dad
