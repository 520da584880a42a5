// <MovingAverages.mqh> for mqlcheck.
#pragma once
// Declares averages of a price array in two forms: for one position, and over a whole indicator
// buffer. The exponential and smoothed ones build on prev_value, so positions must be computed in
// order.
double SimpleMA(int position, int period, const mq_array<double>& price);
double ExponentialMA(int position, int period, double prev_value, const mq_array<double>& price);
double SmoothedMA(int position, int period, double prev_value, const mq_array<double>& price);
double LinearWeightedMA(int position, int period, const mq_array<double>& price);
// The caller passes on prev_calculated from its OnCalculate, which lets finished bars be skipped;
// 0 asks for a full calculation.
int SimpleMAOnBuffer(int rates_total, int prev_calculated, int begin, int period, const mq_array<double>& price,
                     mq_array<double>& buffer);
int ExponentialMAOnBuffer(int rates_total, int prev_calculated, int begin, int period, const mq_array<double>& price,
                          mq_array<double>& buffer);
int SmoothedMAOnBuffer(int rates_total, int prev_calculated, int begin, int period, const mq_array<double>& price,
                       mq_array<double>& buffer);
int LinearWeightedMAOnBuffer(int rates_total, int prev_calculated, int begin, int period, const mq_array<double>& price,
                             mq_array<double>& buffer);
