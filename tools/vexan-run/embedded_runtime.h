// The runtime's sources (the MQL declarations, the built-ins and the simulation), built into
// the program so that a run compiles against the runtime it was built with.
#pragma once
#include <cstddef>

struct EmbeddedFile {
    const char* name;  // relative path in the runtime folder
    const char* data;
    std::size_t size;
};
extern const EmbeddedFile kEmbeddedRuntime[];  // ends with a null name
