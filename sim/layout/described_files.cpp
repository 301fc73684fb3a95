// The files the description places at host paths ("host_files"): texts, images, empty folders.

#include "sim/layout/host_writer.h"
#include "sim/layout/layout.h"

namespace skelder::sim {

void LayOutDescribedFiles(const Host& host, HostWriter& out) {
  for (const HostFile& f : host.files) {
    switch (f.kind) {
      case HostFile::Kind::kText:
        out.File(f.path, f.text, f.mode);
        break;
      case HostFile::Kind::kImage: {
        std::vector<std::uint8_t> bytes;
        std::string error;
        if (!ImageBytes(host, f.image, &bytes, &error)) return out.Fail(error + " (host file " + f.path + ")");
        out.Bytes(f.path, bytes, f.mode);
        break;
      }
      case HostFile::Kind::kFolder:
        out.Folder(f.path);
        break;
    }
  }
}

}  // namespace skelder::sim
