#pragma once
// The image manager of the 10G family: images programmed into the primary or the extended
// directory, found, read and removed, through the running call's tool context.
//
// An image is handed over in NVRAM order (as image files hold it); the NVRAM holds it padded to
// whole words, followed by the CRC of the stored bytes as a little-endian word, and its
// directory entry covers both. A new image goes to free room first;
// only then does its entry change, in one directory write, so a failed program leaves the old
// image in place.

#include <cstdint>
#include <span>
#include <vector>

#include "fwtool/nvm/vpd.h"

namespace skelder::fwtool::nvm {

// Programs the image of the image-table row `index` (see common_nvm_upgrade_image). A tool
// status: 0; 2 no such row; 19 an empty image; 42 too large for a directory entry; 35 a version
// test found the same version; 25 no directory slot is free; 27 no room; 70 the image did not
// program (or read back different); 31 the directory write failed; or the status of reading the
// directories.
std::uint32_t UpgradeImage(std::span<const std::uint8_t> image, int index, bool compare_versions, bool quiet,
                           bool query_only);

// While alive, the images UpgradeImage programs form one change (a bundle's): each goes to room
// that neither the images in use nor those programmed before it cover, and the directories take
// them all in one write at Commit, so that a cut or a failure at any point leaves the NVRAM's
// images all old or all new. Without Commit (a failed bundle) no directory changes. Batches do
// not nest.
class ImageBatch {
 public:
  ImageBatch();
  ~ImageBatch();
  ImageBatch(const ImageBatch&) = delete;
  ImageBatch& operator=(const ImageBatch&) = delete;

  // Writes the directories of every image programmed in the batch: an extended directory that
  // changed to free room, then the primary directory in one write. A tool status: 0 (also when
  // nothing was programmed); 27 no room for the extended directory; 31 a write failed.
  std::uint32_t Commit();
};

// Reads the stored image of a type with its trailing CRC word, in NVRAM order. A tool status:
// 0; 30 not in the NVRAM; 4 unreadable; or the status of reading the directories.
std::uint32_t ReadStoredImage(std::uint32_t type, std::vector<std::uint8_t>* stored);

// Programs the buffer as the image of the given table row, into the extended directory when
// the row's type lives there, logging "Upgrading %s image: to version %s" for a new image; with
// compare_versions 0 no version test is made, with quiet set the "Forced upgrading %s image:
// from ver %s to ver %s" text is not written; the management-firmware flag is not used; with
// query_only set nothing is written. 0 or -1.
int common_nvm_upgrade_image(const std::uint8_t* image, std::uint32_t count, std::uint32_t index,
                             std::int32_t compare_versions, std::int32_t quiet, std::int32_t mfw, std::uint8_t query_only);

// Finds the first image-table row whose name contains `name` and that row's image in the
// extended directory (entry 15 must hold it): its NVRAM offset, length and the row's index. 0
// found; -1 otherwise.
int common_nvm_read_ext_dir_image(const char* name, std::uint32_t* offset, std::uint32_t* length, std::uint32_t* index);

// Removes the VPD image's entry from the extended directory: the last entry moves into its
// place, the count and the used length shrink and the directory is written back; when the VPD
// image was the only entry, primary entry 15 is cleared instead. 0, or -1 when the extended
// directory or the VPD entry is missing or a write fails.
int common_nvm_read_ext_vpd();

// The image manager's VPD hooks.
void osal_vpd_parse(vpd_info* info, std::span<const std::uint8_t> block, std::uint32_t report);
int osal_vpd_build(const vpd_info* info, std::span<std::uint8_t, kVpdBuildBufferSize> buffer);
void osal_vpd_set_default_fields(vpd_info* info, std::uint32_t mask);

}  // namespace skelder::fwtool::nvm
