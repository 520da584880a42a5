#pragma once

#include <string>

namespace ktco {

// Text that starts with a byte order mark as UTF-8 without it: UTF-16LE (FF FE) and
// UTF-16BE (FE FF) are converted, a UTF-8 mark (EF BB BF) is dropped. Anything else is
// returned unchanged. Unpaired surrogates and a dangling odd byte become U+FFFD.
std::string DecodeByteOrderMark(const std::string& bytes);

}  // namespace ktco
