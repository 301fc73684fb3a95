#pragma once
// The parsers of the description's family and storage objects, one file each.

namespace skelder::sim {

class ObjectReader;
struct Adapter;
struct Function;

void ParseCurrentFamily(ObjectReader& r, Adapter& adapter);   // adapter "current"
void ParseTenGigFamily(ObjectReader& r, Adapter& adapter);    // adapter "10g"
void ParseGigabitFamily(ObjectReader& r, Adapter& adapter);   // adapter "gigabit"
void ParseIscsiFunction(ObjectReader& r, Function& fn);       // function "iscsi"
void ParseFcoeFunction(ObjectReader& r, Function& fn);        // function "fcoe"
void ParseFunctionNetwork(ObjectReader& r, Function& fn);     // function "ipv6", "ipv6_routes", "dhcp"

}  // namespace skelder::sim
