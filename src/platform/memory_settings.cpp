#include "platform/memory_settings.h"

#include <malloc.h>

void KeepFreedMemoryInProcess() {
  // Heap tops below 512 MiB stay mapped; only blocks of 64 MiB and more get their own
  // mapping, so label bitmaps reuse freed heap memory instead of fresh zeroed pages.
  mallopt(M_TRIM_THRESHOLD, 512 << 20);
  mallopt(M_MMAP_THRESHOLD, 64 << 20);
}
