// Chart objects of a program run: kept by name, their creation recorded. Simulation side.
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "mq_bridge_objects.h"
#include "world.h"

namespace {

struct ChartObject {
    std::string name;
    int type = 0;
    int window = 0;
    std::map<std::tuple<int, int, int>, double> numbers;  // (kind, property, modifier)
    // Keyed by property and modifier; a text never set has no entry.
    std::map<std::pair<int, int>, std::string> texts;
};

// In creation order, as ObjectName lists them.
std::vector<ChartObject>& Objects() {
    static std::vector<ChartObject> objects;
    return objects;
}

// The pointer leads into the vector, so creating or deleting an object can make it invalid. The
// name must not be null, which ObjectCreate tests before calling.
ChartObject* Find(const char* name) {
    for (ChartObject& object : Objects())
        if (object.name == name) return &object;
    return nullptr;
}

// A negative window or type matches any.
bool Matches(const ChartObject& object, int window, int type) {
    return (window < 0 || object.window == window) && (type < 0 || object.type == type);
}

// Objects recorded for the report; a program that draws on every bar draws thousands.
constexpr int kMaxRecorded = 2000;
int recorded = 0;

}  // namespace

namespace mq_bridge {

bool ObjectCreate(const char* name, int type, int window, long long time1, double price1) {
    if (!name || !*name || Find(name)) return false;  // MetaTrader refuses a name in use
    Objects().push_back({name, type, window, {}, {}});
    vxrun::World& w = vxrun::TheWorld();
    // The counter runs on past the limit and deletions do not lower it: the 2001st creation still
    // makes an object but records nothing.
    if (recorded++ < kMaxRecorded)
        w.Record("object\t" + std::to_string(w.time) + "\t" + std::to_string(type) + "\t" + std::to_string(time1) +
                 "\t" + std::to_string(price1) + "\t" + name);
    return true;
}

bool ObjectDelete(const char* name) {
    auto& objects = Objects();
    for (auto it = objects.begin(); it != objects.end(); ++it)
        if (it->name == name) {
            // Erasing invalidates the iterator, so the loop must end here. Names are unique, so
            // there is no second match.
            objects.erase(it);
            return true;
        }
    return false;
}

// Returns the window, where 0 is a valid answer; only -1 means not found.
int ObjectFind(const char* name) {
    const ChartObject* object = Find(name);
    return object ? object->window : -1;
}

int ObjectsTotal(int window, int type) {
    int count = 0;
    for (const ChartObject& object : Objects()) count += Matches(object, window, type);
    return count;
}

// The index counts matching objects only, because the decrement runs after Matches has succeeded.
// With windows 0, 1, 0 and a request for index 1 in window 0, the third object is returned. The
// pointer lasts until the list or that object changes.
const char* ObjectName(int index, int window, int type) {
    for (const ChartObject& object : Objects())
        if (Matches(object, window, type) && index-- == 0) return object.name.c_str();
    return "";
}

int ObjectsDeleteAll(const char* prefix, int window, int type) {
    // A null or empty prefix matches every name.
    const std::string start = prefix ? prefix : "";
    auto& objects = Objects();
    // Taken before the list is replaced, since the return value is the difference. The objects
    // kept stay in creation order.
    const auto before = objects.size();
    std::vector<ChartObject> kept;
    for (ChartObject& object : objects)
        if (!(Matches(object, window, type) && object.name.compare(0, start.size(), start) == 0))
            kept.push_back(std::move(object));
    objects = std::move(kept);
    return int(before - objects.size());
}

int ObjectType(const char* name) {
    const ChartObject* object = Find(name);
    return object ? object->type : -1;
}

bool ObjectSetNumber(const char* name, int kind, int property, int modifier, double value) {
    ChartObject* object = Find(name);
    if (!object) return false;
    object->numbers[{kind, property, modifier}] = value;
    return true;
}

// A property never set reads as 0 with a result of true; false means there is no such object, and
// value is left alone.
bool ObjectGetNumber(const char* name, int kind, int property, int modifier, double* value) {
    const ChartObject* object = Find(name);
    if (!object) return false;
    const auto found = object->numbers.find({kind, property, modifier});
    *value = found == object->numbers.end() ? 0 : found->second;
    return true;
}

bool ObjectSetText(const char* name, int property, int modifier, const char* text) {
    ChartObject* object = Find(name);
    if (!object) return false;
    object->texts[{property, modifier}] = text ? text : "";
    return true;
}

// found tells whether the object exists, not whether the text was set.
const char* ObjectGetText(const char* name, int property, int modifier, bool* found) {
    const ChartObject* object = Find(name);
    *found = object != nullptr;
    if (!object) return "";
    const auto text = object->texts.find({property, modifier});
    return text == object->texts.end() ? "" : text->second.c_str();
}

}  // namespace mq_bridge
