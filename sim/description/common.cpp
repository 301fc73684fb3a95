/*
 * Holds the readers that several parts of the host description share: register maps, byte images,
 * their patches and paths inside the host folder. ParseImage opens an object and closes it around
 * ParseImageKeys, which reads the image keys and passes the patches on to ParsePatches. A
 * per-thread pointer, set by NamedFileList, lets ParseImageKeys report file names without an extra
 * parameter in the parsers between.
 */
#include "sim/description/common.h"

#include <limits>

#include "sim/description/reader.h"

namespace skelder::sim {

void ParseRegisters(ObjectReader& parent, const char* key, RegisterMap* map) {
  std::optional<ObjectReader> regs = parent.Object(key);
  if (!regs) return;
  const Document* raw = parent.Value(key);
  // The keys are data here, not fixed names, so the object is walked directly and `regs` serves to
  // build paths. Two spellings of one address, such as "0x10" and "16", share a word, and the
  // later one visited wins.
  for (auto it = raw->begin(); it != raw->end(); ++it) {
    std::string path = regs->PathOf(it.key());
    auto address = static_cast<std::uint32_t>(
        ReadUnsigned(Document(it.key()), path, std::numeric_limits<std::uint32_t>::max()));
    map->words[address] = static_cast<std::uint32_t>(ReadUnsigned(*it, path, std::numeric_limits<std::uint32_t>::max()));
  }
}

namespace {
// Null while no NamedFileList is alive on this thread; file names then go unrecorded.
thread_local std::vector<NamedFile>* tNamedFiles = nullptr;
}  // namespace

// The initializer saves the outer list before the body replaces it, so lists nest and the
// innermost one receives the names. Destroy them in reverse order, on the thread that made them,
// and keep the vector alive as long.
NamedFileList::NamedFileList(std::vector<NamedFile>* into) : previous_(tNamedFiles) { tNamedFiles = into; }
NamedFileList::~NamedFileList() { tNamedFiles = previous_; }

std::string ReadFolderPath(ObjectReader& r, const char* key) {
  std::string path = r.String(key);
  bool bad = path.empty() || path[0] == '/' || path.back() == '/';
  // Walks the parts between slashes. "images/a.bin" gives "images" at 0 and "a.bin" at 7, then
  // start becomes 13, past the size of 12, and the loop ends. "a//b" stops at its empty middle
  // part.
  for (std::size_t start = 0; !bad && start <= path.size();) {
    std::size_t end = path.find('/', start);
    if (end == std::string::npos) end = path.size();
    std::string_view part(path.data() + start, end - start);
    bad = part.empty() || part == "." || part == "..";
    start = end + 1;
  }
  if (bad) r.Fail(key, "\"" + path + "\" is not a path inside the host folder (relative, without \".\" or \"..\")");
  return path;
}

void ParsePatches(ObjectReader& parent, std::vector<ImageDescription::Patch>* patches) {
  const Document* list = parent.Array("patches");
  if (list == nullptr) return;
  for (std::size_t i = 0; i < list->size(); ++i) {
    ObjectReader p((*list)[i], parent.PathOf("patches") + "[" + std::to_string(i) + "]");
    ImageDescription::Patch patch;
    patch.offset = p.U32("offset");
    const Document* bytes = p.Value("bytes");
    if (bytes == nullptr) p.Fail("bytes", "is required");
    patch.bytes = ReadHexBytes(*bytes, p.PathOf("bytes"));
    // Written as a subtraction so that offset plus length cannot wrap in 32 bits. This is the
    // general limit; a caller with a smaller area checks again, as ParseBiosArea does.
    if (patch.offset > kMaxImageSize || patch.bytes.size() > kMaxImageSize - patch.offset) {
      p.Fail("offset", "puts the patch beyond " + std::to_string(kMaxImageSize) + " bytes");
    }
    p.Finish();
    patches->push_back(std::move(patch));
  }
}

// Leaves Finish to the caller, because the object may hold other keys, as a flash image does.
void ParseImageKeys(ObjectReader& r, ImageDescription* image) {
  image->present = true;
  image->file = r.Has("file") ? ReadFolderPath(r, "file") : "";
  if (!image->file.empty() && tNamedFiles != nullptr) tNamedFiles->push_back({r.PathOf("file"), image->file});
  image->size = r.U32("size", 0);
  if (image->size > kMaxImageSize) r.Fail("size", "is above " + std::to_string(kMaxImageSize) + " bytes");
  image->fill = r.U8("fill", 0xFF);
  if (image->file.empty() && image->size == 0) r.Fail("size", "is required when no file is named");
  ParsePatches(r, &image->patches);
}

void ParseImage(ObjectReader& parent, const char* key, ImageDescription* image) {
  std::optional<ObjectReader> r = parent.Object(key);
  if (!r) return;
  ParseImageKeys(*r, image);
  r->Finish();
}

}  // namespace skelder::sim
