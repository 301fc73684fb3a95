#pragma once
// Loading the host description (sim/host.json of a host folder).

#include <memory>
#include <string>
#include <string_view>

#include "sim/description/parsed_form.h"
#include "sim/host.h"

namespace skelder::sim {

struct LoadResult {
  std::unique_ptr<Host> host;  // null when the description was refused
  std::string error;           // "<file>: <json path>: <what is wrong>"
  TextIdentity text;           // what names the description's text as read (parsed_form.h)
};

// Reads and checks <root>/sim/host.json; the host comes from its parsed form (sim/host-parsed.bin,
// parsed_form.h) when the folder holds one made from this text, else from the text.
LoadResult LoadHost(const std::string& root);
// Writes the parsed form of a host `LoadHost` gave (in place of any other, whole or not at all);
// false with the reason when it cannot be written.
bool WriteParsedForm(const LoadResult& loaded, std::string* error);
// Checks a description given as text; `file` names it in messages.
LoadResult ParseHost(std::string_view text, const std::string& file, const std::string& root);
// Checks that every image file the description names is a regular file inside the host folder
// (reached without following a link) within the image bound: "" or the refusal in the form of a
// description error ("<file>: <json path>: <what>"). The tool checks it before a build.
std::string CheckNamedFiles(const Host& host);

}  // namespace skelder::sim
