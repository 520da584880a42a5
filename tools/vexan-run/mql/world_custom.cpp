// Custom indicators, simulation side: one record line per buffer when the run ends, with how
// much of it the program filled.
#include <cmath>
#include <string>

#include "mq_bridge_custom.h"
#include "world.h"

namespace {

std::string Clean(std::string text) {
    for (char& c : text)
        if (c == '\t' || c == '\n' || c == '\r') c = ' ';
    return text;
}

}  // namespace

// buffer, index, kind, plot, draw type, label, bars, empty bars, the first filled bar (bars when none).
// A buffer filled on every bar after its warm-up has as many empty bars as that first bar.
void mq_bridge::RecordBuffer(const BufferData& buffer, const double* values, int count) {
    int empty = 0, first = -1;
    for (int k = 0; k < count; ++k) {
        const double value = values[k];
        if (value == buffer.emptyValue || !std::isfinite(value)) {
            ++empty;
        } else if (first < 0) {
            first = k;
        }
    }
    vxrun::TheWorld().Record("buffer\t" + std::to_string(buffer.index) + "\t" + std::to_string(buffer.kind) + "\t" +
                             std::to_string(buffer.plot) + "\t" + std::to_string(buffer.drawType) + "\t" +
                             Clean(buffer.label ? buffer.label : "") + "\t" + std::to_string(count) + "\t" +
                             std::to_string(empty) + "\t" + std::to_string(first < 0 ? count : first));
}
