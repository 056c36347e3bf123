#pragma once

namespace dad {

// Keeps freed memory in the process instead of handing it back at once: composites
// allocate and free canvas-size buffers on every frame, and fresh pages are costly.
void keepFreedMemory();

}  // namespace dad
