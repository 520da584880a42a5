// Custom indicators between the two sides of a program run: the MQL side keeps the buffers the
// program bound, the simulation side writes their record when the run ends.
#pragma once

namespace mq_bridge {

// ---- Implemented by the MQL side.

// Sizes the bound buffers to the bars before OnCalculate, as the terminal does.
void PrepareBuffers(int bars);
// Hands every bound buffer to RecordBuffer (called once, when the run ends).
void ReportBuffers();
// MQL4's IndicatorCounted(): the bars not changed since the last call.
void SetCalculated(int prevCalculated);

// ---- Implemented by the simulation side.

struct BufferData {
    int index;
    int kind;      // 0 data, 1 colour index, 2 calculations
    int plot;      // the plot it draws; -1 for none
    int drawType;  // the language's number; -1: the program never set one
    const char* label;
    double emptyValue;
};
// values in bar order (0 = oldest), count of them.
void RecordBuffer(const BufferData& buffer, const double* values, int count);

}  // namespace mq_bridge
