#pragma once

namespace ktco {

// Large generations build strings of many megabytes. By default the C library hands such
// blocks back to the system when freed, so every generation pays again for fresh pages;
// programs that generate repeatedly call this once at start to keep them for reuse.
void KeepFreedMemoryForReuse();

}  // namespace ktco
