// The declaration headers, built into the program so that it checks with the headers it
// was built with wherever it runs.
#pragma once
#include <cstddef>

struct EmbeddedHeader {
  const char* name;
  const char* data;
  size_t size;
};
extern const EmbeddedHeader kEmbeddedHeaders[];  // ends with a null name
