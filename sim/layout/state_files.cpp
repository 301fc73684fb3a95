// The drivers' initial state: each described image under sim/state/<adapter>/, and no lasting
// settings (a build starts the host afresh), except for adapters whose state the description
// keeps (the build carries their old folder over).

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "sim/folder_files.h"
#include "sim/layout/host_writer.h"
#include "sim/layout/layout.h"

namespace skelder::sim {
namespace {

// Pairs an image with the name it gets in the adapter's state folder. The pointer leads into the
// host description, so a row must not outlive the host.
struct ImageRow {
  const ImageDescription* image;
  const char* file;
};

// A file of the host folder, opened part by part without following a link, so that a path
// cannot lead outside the folder; at most `max` bytes.
bool ReadInsideFolder(const std::string& root, const std::string& relative, std::size_t max,
                      std::vector<std::uint8_t>* bytes, std::string* error) {
  std::string what = root + "/" + relative;
  const int dir = ::open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  // O_NONBLOCK keeps the open from hanging on a FIFO that has no writer; the S_ISREG test below
  // then refuses it.
  const int fd = dir < 0 ? -1 : OpenInside(dir, relative, O_RDONLY | O_NONBLOCK);
  // Copied before the close, which may overwrite errno and spoil the message.
  const int err = errno;
  if (dir >= 0) ::close(dir);
  if (fd < 0) {
    *error = what + ": cannot be read inside the host folder: " + std::strerror(err);
    return false;
  }
  struct stat st {};
  // Type and size are taken from the open descriptor, so they belong to the very file that is
  // read, even if the path is replaced meanwhile.
  bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
  if (!ok) *error = what + ": is not a regular file";
  if (ok && static_cast<std::uint64_t>(st.st_size) > max) {
    ok = false;
    *error = what + ": is larger than " + std::to_string(max) + " bytes";
  }
  if (ok) {
    bytes->resize(static_cast<std::size_t>(st.st_size));
    std::size_t done = 0;
    // read() may deliver less than asked, so it is repeated until the buffer is full. A 0 before
    // that means the file has shrunk since fstat, and the count check below refuses it.
    while (done < bytes->size()) {
      ssize_t n = ::read(fd, bytes->data() + done, bytes->size() - done);
      if (n <= 0) break;
      done += static_cast<std::size_t>(n);
    }
    ok = done == bytes->size();
    if (!ok) *error = what + ": cannot be read whole";
  }
  ::close(fd);
  return ok;
}

// The flash ("nvm.bin", raw or laid out from its images) and the live NVM_CFG1 copy of the
// chip ("live_cfg1.bin").
bool LayOutCurrentFlash(const Host& host, const Adapter& a, HostWriter& out) {
  const CurrentFamilyAdapter& c = *a.current;
  std::vector<std::uint8_t> bytes;
  std::string error;
  // A described flash takes precedence over the NVM image. With neither, the step succeeds with no
  // bytes: "nvm.bin" is not written, but "live_cfg1.bin" still is, made from the empty image.
  bool ok = c.flash.present ? FlashBytes(host, c.flash, &bytes, &error)
                            : !c.nvm.present || ImageBytes(host, c.nvm, &bytes, &error);
  if (!ok) {
    out.Fail(error + " (image of adapter " + a.name + ")");
    return false;
  }
  const std::string folder = "/sim/state/" + a.name + "/";
  if (c.flash.present || c.nvm.present) out.Bytes(folder + "nvm.bin", bytes);
  out.Bytes(folder + "live_cfg1.bin", LiveCfg1Bytes(c, bytes));
  return true;
}

bool KeptFolder(const Host& host, const Adapter& a) {
  struct stat st {};
  // Keeping needs both the setting and an existing folder, so a first build with keep_state still
  // gets a fresh state. lstat makes a symbolic link count as no folder.
  return a.keep_state && ::lstat(StateFolderOf(host, a).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

std::string StateFolderOf(const Host& host, const Adapter& a) { return host.root + "/sim/state/" + a.name; }

// Builds the image in three steps: file, padding, patches. A 100-byte file with size 256 gets fill
// bytes from 100 to 255; a 4-byte patch at 300 then grows it to 304, with fill from 256 to 299. A
// size below the file's length cuts nothing off, and where patches overlap the later one wins.
bool ImageBytes(const Host& host, const ImageDescription& image, std::vector<std::uint8_t>* bytes, std::string* error) {
  bytes->clear();
  if (!image.file.empty() && !ReadInsideFolder(host.root, image.file, kMaxImageSize, bytes, error)) return false;
  if (image.size > bytes->size()) bytes->resize(image.size, image.fill);
  for (const ImageDescription::Patch& p : image.patches) {
    if (p.offset + p.bytes.size() > bytes->size()) bytes->resize(p.offset + p.bytes.size(), image.fill);
    std::copy(p.bytes.begin(), p.bytes.end(), bytes->begin() + p.offset);
  }
  return true;
}

// The first image that fails is reported through out.Fail and ends the layout, leaving the
// remaining adapters without files.
void LayOutState(const Host& host, HostWriter& out) {
  out.Folder("/sim/state");
  for (const auto& a : host.adapters) {
    if (KeptFolder(host, *a)) continue;
    out.Folder("/sim/state/" + a->name);
    if (a->family == Family::kCurrent && !LayOutCurrentFlash(host, *a, out)) return;
    // Both family objects are read whatever the adapter's family, so neither pointer may be null;
    // the `present` flag decides what is written.
    const ImageRow images[] = {{&a->ten_gig->nvram, "nvram.bin"}, {&a->gigabit->nvram, "nvram.bin"}};
    for (const ImageRow& row : images) {
      if (!row.image->present) continue;
      std::vector<std::uint8_t> bytes;
      std::string error;
      if (!ImageBytes(host, *row.image, &bytes, &error)) {
        out.Fail(error + " (image of adapter " + a->name + ")");
        return;
      }
      out.Bytes("/sim/state/" + a->name + "/" + row.file, bytes);
    }
    for (const ExtPhyDescription& phy : a->ten_gig->ext_phys) {
      out.Bytes("/sim/state/" + a->name + "/" + ExtPhyImageName(phy.address),
                std::vector<std::uint8_t>(ExtPhyImageSize(phy.kind), 0xFF));
    }
  }
}

// Uses the same test as LayOutState, so the adapters listed here are those skipped there, provided
// the folders do not change between the calls. The pointers stay valid only while the host keeps
// its adapters.
std::vector<const Adapter*> KeptStates(const Host& host) {
  std::vector<const Adapter*> kept;
  for (const auto& a : host.adapters) {
    if (KeptFolder(host, *a)) kept.push_back(a.get());
  }
  return kept;
}

}  // namespace skelder::sim
