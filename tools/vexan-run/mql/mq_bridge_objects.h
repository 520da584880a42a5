// Chart objects between the MQL side of a program run and the simulation side, which keeps
// them by name and records their creation for the report. Plain types only.
#pragma once

namespace mq_bridge {

bool ObjectCreate(const char* name, int type, int window, long long time1, double price1);
bool ObjectDelete(const char* name);
int ObjectFind(const char* name);                         // its window, or -1
int ObjectsTotal(int window, int type);                   // -1: any
const char* ObjectName(int index, int window, int type);  // "" past the end
int ObjectsDeleteAll(const char* prefix, int window, int type);
int ObjectType(const char* name);  // -1 for none
// Properties by the language's own identifiers: kind 0 integer, 1 double, 2 text; modifier
// is the anchor point or level. Numbers are kept as doubles (times and colours fit).
bool ObjectSetNumber(const char* name, int kind, int property, int modifier, double value);
bool ObjectGetNumber(const char* name, int kind, int property, int modifier, double* value);
bool ObjectSetText(const char* name, int property, int modifier, const char* text);
const char* ObjectGetText(const char* name, int property, int modifier, bool* found);

}  // namespace mq_bridge
