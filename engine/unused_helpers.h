#pragma once

// The template's helper functions a program never calls are left out of it, so a trader reads
// only the code that runs.

#include <string>

namespace ktfx {

// Removes from program every function whose definition comes from templateText and that no
// kept code calls: kept are the event handlers (On...), the functions the blocks made and all
// code outside functions. A removed function goes with the comment lines right above it.
// Comments and strings never keep a function. Text without "\r\n" line ends stays as it is.
std::string DropUnusedHelpers(const std::string& program, const std::string& templateText);

}  // namespace ktfx
