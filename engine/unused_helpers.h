#pragma once

// The template's helper functions a program never calls are left out of it, so a trader reads
// only the code that runs.

#include <string>
#include <utility>

namespace ktfx {

// Removes from program every function whose definition comes from templateText and that no
// kept code calls: kept are the event handlers (On...), the functions the blocks made and all
// code outside functions. A removed function goes with the comment lines right above it.
// Comments and strings never keep a function. Text without "\r\n" line ends stays as it is.
std::string DropUnusedHelpers(const std::string& program, const std::string& templateText);

// The text a function takes when it is removed: from the comment lines right above the line at
// lineBegin (where its definition starts) to the end of the line holding its closing brace at
// bodyEnd - 1, with one blank line after it.
std::pair<std::size_t, std::size_t> FunctionSpan(const std::string& text, std::size_t lineBegin, std::size_t bodyEnd);

}  // namespace ktfx
