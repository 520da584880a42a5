// Chart objects and chart properties by chart id, the forms both languages share, and the
// timer. MQL side.
#include "mq_bridge_objects.h"
#include "mql_common.h"

// Object calls here pass two gates: a chart id other than the run's own fails with 4101, then the
// bridge is asked and a refusal is recorded as 4202. Success does not clear _LastError, so an
// older code can still stand after a call that worked. Numbers reach the bridge as double whether
// the property is an integer or a real one. Chart setters answer only whether the chart id was
// accepted, and the timer functions reduce their argument to milliseconds for the bridge.
extern int _LastError;

namespace {

// The length is counted by hand, so text must be non-null and zero-terminated; "EURUSD" gives n =
// 6, without the terminator.
string Text(const char* text) {
    int n = 0;
    while (text[n]) ++n;
    string value;
    value.mq_set(text, n);
    return value;
}

// Only the run's own chart exists.
bool OwnChart(long chart_id) { return chart_id == 0 || chart_id == ChartID(); }

// Returns false in every case so that a caller can write "call || Failed(code)": the short circuit
// leaves _LastError alone when the call succeeded.
bool Failed(int error) {
    _LastError = error;
    return false;
}

}  // namespace

// The form without a modifier means modifier 0, the first point or level; the argument count
// selects the overload.
bool ObjectSetDouble(long chart_id, string name, mq_enum<ENUM_OBJECT_PROPERTY_DOUBLE> prop_id, double prop_value) {
    return ObjectSetDouble(chart_id, name, prop_id, 0, prop_value);
}
bool ObjectSetDouble(long chart_id, string name, mq_enum<ENUM_OBJECT_PROPERTY_DOUBLE> prop_id, int prop_modifier,
                     double prop_value) {
    if (!OwnChart(chart_id)) return Failed(4101);
    // The second argument tells the bridge which property family the id comes from: 1 for the
    // double properties, 0 for the integer ones. It has to match the enum of prop_id.
    return mq_bridge::ObjectSetNumber(name.mq_data(), 1, prop_id.value, prop_modifier, prop_value) || Failed(4202);
}
bool ObjectSetInteger(long chart_id, string name, mq_enum<ENUM_OBJECT_PROPERTY_INTEGER> prop_id, long prop_value) {
    return ObjectSetInteger(chart_id, name, prop_id, 0, prop_value);
}
bool ObjectSetInteger(long chart_id, string name, mq_enum<ENUM_OBJECT_PROPERTY_INTEGER> prop_id, int prop_modifier,
                      long prop_value) {
    if (!OwnChart(chart_id)) return Failed(4101);
    // The bridge takes one number type, so the long goes over as a double. Whole numbers up to
    // 2^53 survive this exactly, which covers times in seconds.
    return mq_bridge::ObjectSetNumber(name.mq_data(), 0, prop_id.value, prop_modifier, double(prop_value)) ||
           Failed(4202);
}
bool ObjectSetString(long chart_id, string name, mq_enum<ENUM_OBJECT_PROPERTY_STRING> prop_id, string prop_value) {
    return ObjectSetString(chart_id, name, prop_id, 0, prop_value);
}
bool ObjectSetString(long chart_id, string name, mq_enum<ENUM_OBJECT_PROPERTY_STRING> prop_id, int prop_modifier,
                     string prop_value) {
    if (!OwnChart(chart_id)) return Failed(4101);
    return mq_bridge::ObjectSetText(name.mq_data(), prop_id.value, prop_modifier, prop_value.mq_data()) || Failed(4202);
}

bool ObjectGetDouble(long chart_id, string name, mq_enum<ENUM_OBJECT_PROPERTY_DOUBLE> prop_id, int prop_modifier,
                     double& double_var) {
    // On a foreign chart double_var is left as the caller had it.
    if (!OwnChart(chart_id)) return Failed(4101);
    return mq_bridge::ObjectGetNumber(name.mq_data(), 1, prop_id.value, prop_modifier, &double_var) || Failed(4202);
}
// The success flag is dropped here, so a caller can tell a failure from a stored 0 only through
// _LastError.
double ObjectGetDouble(long chart_id, string name, mq_enum<ENUM_OBJECT_PROPERTY_DOUBLE> prop_id, int prop_modifier) {
    double value = 0;
    ObjectGetDouble(chart_id, name, prop_id, prop_modifier, value);
    return value;
}
bool ObjectGetInteger(long chart_id, string name, mq_enum<ENUM_OBJECT_PROPERTY_INTEGER> prop_id, int prop_modifier,
                      long& long_var) {
    if (!OwnChart(chart_id)) return Failed(4101);
    // The type has its own bridge call, where a negative answer counts as failure. long_var
    // receives that negative answer too, so the form returning long passes it on instead of 0.
    if (prop_id.value == OBJPROP_TYPE) {
        long_var = mq_bridge::ObjectType(name.mq_data());
        return long_var >= 0 || Failed(4202);
    }
    // The bridge writes a double, so it goes to a local first and is cut toward zero; long_var
    // changes only when the read worked.
    double value = 0;
    if (!mq_bridge::ObjectGetNumber(name.mq_data(), 0, prop_id.value, prop_modifier, &value)) return Failed(4202);
    long_var = static_cast<long>(value);
    return true;
}
long ObjectGetInteger(long chart_id, string name, mq_enum<ENUM_OBJECT_PROPERTY_INTEGER> prop_id, int prop_modifier) {
    long value = 0;
    ObjectGetInteger(chart_id, name, prop_id, prop_modifier, value);
    return value;
}
bool ObjectGetString(long chart_id, string name, mq_enum<ENUM_OBJECT_PROPERTY_STRING> prop_id, int prop_modifier,
                     string& string_var) {
    if (!OwnChart(chart_id)) return Failed(4101);
    // The name is the caller's own argument, so only the object's existence has to be checked.
    // string_var is set even when the result is false.
    if (prop_id.value == OBJPROP_NAME) {
        string_var = name;
        return mq_bridge::ObjectFind(name.mq_data()) >= 0 || Failed(4202);
    }
    // An empty text can be a real value, so success is read from found, not from the text. Text
    // runs before found is looked at, so the bridge must return a readable string in both cases.
    bool found = false;
    string_var = Text(mq_bridge::ObjectGetText(name.mq_data(), prop_id.value, prop_modifier, &found));
    return found || Failed(4202);
}
string ObjectGetString(long chart_id, string name, mq_enum<ENUM_OBJECT_PROPERTY_STRING> prop_id, int prop_modifier) {
    string value;
    ObjectGetString(chart_id, name, prop_id, prop_modifier, value);
    return value;
}
bool ObjectMove(long chart_id, string name, int point_index, datetime time, double price) {
    if (!OwnChart(chart_id)) return Failed(4101);
    // The time is set first and the price only if that worked; one refusal makes the whole move
    // report 4202.
    return (mq_bridge::ObjectSetNumber(name.mq_data(), 0, OBJPROP_TIME, point_index, double(time)) &&
            mq_bridge::ObjectSetNumber(name.mq_data(), 1, OBJPROP_PRICE, point_index, price)) ||
           Failed(4202);
}

// ---- The chart: its properties are kept but change nothing in a run.

long ChartID() { return 1; }
// Unlike the object calls, the chart functions leave _LastError alone for a foreign id; here the
// sign is an empty string.
string ChartSymbol(long chart_id) { return OwnChart(chart_id) ? Text(mq_bridge::Symbol().name) : string(); }
bool ChartRedraw(long chart_id) { return OwnChart(chart_id); }
// The result says only that the id was accepted: 0 and 1 give true, 2 gives false.
bool ChartSetDouble(long chart_id, mq_enum<ENUM_CHART_PROPERTY_DOUBLE>, double) { return OwnChart(chart_id); }
bool ChartSetInteger(long chart_id, mq_enum<ENUM_CHART_PROPERTY_INTEGER>, long) { return OwnChart(chart_id); }
bool ChartSetInteger(long chart_id, mq_enum<ENUM_CHART_PROPERTY_INTEGER>, int, long) { return OwnChart(chart_id); }
bool ChartSetString(long chart_id, mq_enum<ENUM_CHART_PROPERTY_STRING> prop_id, string str_value) {
    if (!OwnChart(chart_id)) return false;
    // The one chart property with an effect here: it takes the same path as a direct call of
    // Comment.
    if (prop_id.value == CHART_COMMENT) Comment(str_value);
    return true;
}
long ChartGetInteger(long chart_id, mq_enum<ENUM_CHART_PROPERTY_INTEGER> prop_id, int) {
    if (!OwnChart(chart_id)) return 0;
    // A run has no window, so these are fixed sizes that agree with each other: 1000 pixels over
    // 100 bars is 10 pixels a bar.
    switch (prop_id.value) {
        case CHART_VISIBLE_BARS:
        case CHART_WIDTH_IN_BARS:
            return 100;
        case CHART_WIDTH_IN_PIXELS:
            return 1000;
        case CHART_HEIGHT_IN_PIXELS:
            return 500;
        case CHART_WINDOWS_TOTAL:
            return 1;
        case CHART_FIRST_VISIBLE_BAR:
            // Counted as a shift from the newest bar: with 100 visible bars, shifts 99 down to 0
            // fill the window.
            return 99;
        default:
            return 0;
    }
}
double ChartGetDouble(long chart_id, mq_enum<ENUM_CHART_PROPERTY_DOUBLE>, int) { return OwnChart(chart_id) ? 0 : 0; }
int ChartWindowFind() { return 0; }

// ---- The timer: OnTimer on the simulated clock.

bool EventSetTimer(int seconds) {
    // The LL factor makes the product 64-bit: 3,000,000 seconds is 3,000,000,000 ms, too much for
    // an int. Zero or a negative number sends 0, as EventKillTimer does, and returns false.
    mq_bridge::SetTimer(seconds > 0 ? seconds * 1000LL : 0);
    return seconds > 0;
}
bool EventSetMillisecondTimer(int milliseconds) {
    // Same rule as for seconds, without the scaling.
    mq_bridge::SetTimer(milliseconds > 0 ? milliseconds : 0);
    return milliseconds > 0;
}
void EventKillTimer() { mq_bridge::SetTimer(0); }
