#pragma once

#include <string>

namespace ktfx {

class OutputSource;

// MQL5 creates an indicator once as a handle and reads its buffers by bar, while expressions
// call indicators the MQL4 way, e.g. iMA(NULL,0,14,0,MODE_SMA,PRICE_CLOSE,current) - iMA(...).
// Turns every indicator call of the expression into GetIndicator(handle, buffer, shift); the
// handle-creating part of each call (its arguments kept as written) gets one handle per
// distinct text in the output. Price series such as iClose stay plain calls.
// False, with the call that cannot be converted in failedCall, for an unknown indicator, a
// wrong number of arguments, unbalanced parentheses or quotes, or an indicator inside the
// arguments that create a handle.
bool ConvertIndicatorCalls(std::string& expression, OutputSource& output, std::string& failedCall);

}  // namespace ktfx
