// MQL4's chart object functions by name, and the chart-id forms mql4.h adds. MQL side.
#include "mq_bridge_objects.h"
#include "mql4.h"

namespace {

// Counts up to the terminating zero, so text must be non-null and zero-terminated. An empty text
// gives n = 0.
string Text(const char* text) {
    int n = 0;
    while (text[n]) ++n;
    string value;
    value.mq_set(text, n);
    return value;
}

// The constant false lets a failing call end in `call || Failed(code)`: the right side runs only
// when the call returned false, so a success leaves _LastError as it was.
bool Failed(int error) {
    _LastError = error;
    return false;
}

// ObjectSet's old indexes: OBJPROP_TIME1, PRICE1, TIME2, PRICE2, TIME3, PRICE3.
bool PointProperty(int index, int& kind, int& property, int& modifier) {
    // Times sit on even indexes and prices on odd ones, two per anchor point. Index 3 (PRICE2)
    // gives kind 1, OBJPROP_PRICE and modifier 1, the second point. The outputs stay unwritten
    // when the index is outside the six, so the caller must fill them itself.
    if (index < OBJPROP_TIME1 || index > OBJPROP_PRICE3) return false;
    kind = index % 2 == 0 ? 0 : 1;
    property = kind == 0 ? int(OBJPROP_TIME) : int(OBJPROP_PRICE);
    modifier = index / 2;
    return true;
}

}  // namespace

bool ObjectCreate(string object_name, mq_enum<ENUM_OBJECT> object_type, int sub_window, datetime time1, double price1,
                  datetime time2, double price2, datetime time3, double price3) {
    if (!mq_bridge::ObjectCreate(object_name.mq_data(), object_type.value, sub_window, time1, price1))
        return Failed(4200);  // object already exists
    const datetime times[3] = {time1, time2, time3};
    const double prices[3] = {price1, price2, price3};
    // The create call carries only the first point, so the other two reach the store here. Kind 0
    // marks a time and kind 1 a price, the same split PointProperty makes. A double holds a time
    // in whole seconds exactly.
    for (int k = 0; k < 3; ++k) {
        mq_bridge::ObjectSetNumber(object_name.mq_data(), 0, OBJPROP_TIME, k, double(times[k]));
        mq_bridge::ObjectSetNumber(object_name.mq_data(), 1, OBJPROP_PRICE, k, prices[k]);
    }
    return true;
}
bool ObjectCreate(long chart_id, string object_name, mq_enum<ENUM_OBJECT> object_type, int sub_window, datetime time1,
                  double price1, datetime time2, double price2, datetime time3, double price3) {
    // Id 0 means the current chart, so both 0 and the chart's real id pass on to the form without
    // an id.
    if (chart_id != 0 && chart_id != ChartID()) return Failed(4101);
    return ObjectCreate(object_name, object_type, sub_window, time1, price1, time2, price2, time3, price3);
}
bool ObjectDelete(string object_name) { return mq_bridge::ObjectDelete(object_name.mq_data()) || Failed(4202); }
bool ObjectDelete(long, string object_name) { return ObjectDelete(object_name); }
int ObjectFind(string object_name) { return mq_bridge::ObjectFind(object_name.mq_data()); }
int ObjectFind(long, string object_name) { return ObjectFind(object_name); }
int ObjectsDeleteAll(int sub_window, int object_type) {
    return mq_bridge::ObjectsDeleteAll("", sub_window, object_type);
}
int ObjectsDeleteAll(long, int sub_window, int object_type) {
    return mq_bridge::ObjectsDeleteAll("", sub_window, object_type);
}
int ObjectsDeleteAll(long, string prefix, int sub_window, int object_type) {
    return mq_bridge::ObjectsDeleteAll(prefix.mq_data(), sub_window, object_type);
}
// Without a window argument this form passes -1 in the place where the chart-id form passes
// sub_window.
int ObjectsTotal(int type) { return mq_bridge::ObjectsTotal(-1, type); }
int ObjectsTotal(long, int sub_window, int type) { return mq_bridge::ObjectsTotal(sub_window, type); }
string ObjectName(int object_index) { return Text(mq_bridge::ObjectName(object_index, -1, -1)); }
string ObjectName(long, int object_index, int sub_window, int object_type) {
    return Text(mq_bridge::ObjectName(object_index, sub_window, object_type));
}

bool ObjectSet(string object_name, int index, double value) {
    int kind = 0, property = 0, modifier = 0;
    // On false nothing was written, so the fallback sets all three values: the index itself
    // becomes the property, with modifier 0.
    if (!PointProperty(index, kind, property, modifier)) {
        // The other old indexes are OBJPROP_COLOR and the rest, kept as integers.
        kind = 0, property = index, modifier = 0;
    }
    return mq_bridge::ObjectSetNumber(object_name.mq_data(), kind, property, modifier, value) || Failed(4202);
}
double ObjectGet(string object_name, int index) {
    int kind = 0, property = 0, modifier = 0;
    if (!PointProperty(index, kind, property, modifier)) kind = 0, property = index, modifier = 0;
    double value = 0;
    // A failed read sets 4202 but still returns a number. A caller has to look at _LastError to
    // tell that from a stored 0.
    if (!mq_bridge::ObjectGetNumber(object_name.mq_data(), kind, property, modifier, &value)) Failed(4202);
    return value;
}
// Font size, font name and colour are accepted for the signature's sake; only the text is stored.
bool ObjectSetText(string object_name, string text, int, string, color) {
    return mq_bridge::ObjectSetText(object_name.mq_data(), OBJPROP_TEXT, 0, text.mq_data()) || Failed(4202);
}
string ObjectDescription(string object_name) {
    bool found = false;
    // The result goes through Text before found is tested, so the bridge must hand back a
    // terminated string even for a missing object.
    const string text = Text(mq_bridge::ObjectGetText(object_name.mq_data(), OBJPROP_TEXT, 0, &found));
    if (!found) Failed(4202);
    return text;
}
int ObjectType(string object_name) { return mq_bridge::ObjectType(object_name.mq_data()); }
// Delegates to the chart-id form, with 0 for the program's own chart.
bool ObjectMove(string object_name, int point_index, datetime time, double price) {
    return ObjectMove(0, object_name, point_index, time, price);
}
