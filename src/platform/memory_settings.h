#pragma once

// How the process's allocator treats freed memory, set once at the top of main by the
// program and by its benchmarks alike, so a benchmark measures what a user runs.
//
// A label print allocates and frees a bitmap per label or object, each above glibc's
// default mmap threshold: every one was mapped, faulted in page by page and unmapped again,
// and freed heap tops were trimmed back to the system. Keeping that memory in the process
// made a 1,000-row print to the system printer about 2.7 times faster (system time a fifth).
void KeepFreedMemoryInProcess();
