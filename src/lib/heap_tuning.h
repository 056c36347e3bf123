#pragma once

#include <cstddef>

namespace dad {

// Keeps freed memory in the process instead of handing it back at once: composites
// allocate and free canvas-size buffers on every frame, and fresh pages are costly.
void keepFreedMemory();
// Hands the freed pages back at once, all threads' heaps: after a document was read (its
// file text and parsed tree are gone) or closed, which the kept memory above would
// otherwise hold for as long as the program runs.
void returnFreedMemory();
// The same once the heaps keep more than `bytes` free: after a piece of work aside,
// whose buffers (a file's text, decoded images, an export) are gone with it.
void returnFreedMemoryPast(std::size_t bytes);

}  // namespace dad
