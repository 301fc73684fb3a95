// The drivers' initial state: each described image under sim/state/<adapter>/, and no lasting
// settings (a build starts the host afresh).

#include <fstream>
#include <sstream>
#include <vector>

#include "sim/layout/host_writer.h"
#include "sim/layout/layout.h"

namespace skelder::sim {
namespace {

struct ImageRow {
  const ImageSpec* image;
  const char* file;
};

void WriteImage(const Host& host, const Adapter& a, const ImageSpec& image, const char* file, HostWriter& out) {
  std::vector<std::uint8_t> bytes;
  if (!image.file.empty()) {
    std::ifstream in(host.root + "/" + image.file, std::ios::binary);
    if (!in) {
      out.Fail(host.root + "/" + image.file + ": cannot be read (image of adapter " + a.name + ")");
      return;
    }
    std::ostringstream text;
    text << in.rdbuf();
    const std::string& content = text.str();
    bytes.assign(content.begin(), content.end());
    if (image.size > bytes.size()) bytes.resize(image.size, image.fill);
  } else {
    bytes.assign(image.size, image.fill);
  }
  for (const ImageSpec::Patch& p : image.patches) {
    if (p.offset + p.bytes.size() > bytes.size()) bytes.resize(p.offset + p.bytes.size(), image.fill);
    std::copy(p.bytes.begin(), p.bytes.end(), bytes.begin() + p.offset);
  }
  out.Bytes("/sim/state/" + a.name + "/" + file, bytes);
}

}  // namespace

void LayOutState(const Host& host, HostWriter& out) {
  for (const auto& a : host.adapters) {
    out.Folder("/sim/state/" + a->name);
    out.Remove("/sim/state/" + a->name + "/settings.json");
    const ImageRow images[] = {{&a->current.nvm, "nvm.bin"}, {&a->ten_gig.nvram, "nvram.bin"}, {&a->gigabit.nvram, "nvram.bin"}};
    for (const ImageRow& row : images) {
      if (row.image->present) WriteImage(host, *a, *row.image, row.file, out);
    }
  }
}

}  // namespace skelder::sim
