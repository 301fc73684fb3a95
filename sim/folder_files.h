#pragma once
// Files and folders below a host folder, reached from the folder's descriptor part by part
// without following a link on the way, so that no path taken from a description or a record can
// lead outside the folder.

#include <string>

namespace skelder::sim {

// True for a path made of names below the folder: relative ("a/b") or, with `rooted`, starting
// with "/" ("/a/b"); no empty part, no "." and no "..".
bool IsPathInsideFolder(const std::string& path, bool rooted);

// Opens the folder that holds `path` (checked by IsPathInsideFolder, either form) below the open
// folder `root`, and gives its last name in *name; a descriptor or -1 with errno (ELOOP or
// ENOTDIR for a link or a file on the way, EINVAL for a path that is not inside).
int OpenParentInside(int root, const std::string& path, std::string* name);

// Opens `path` below the open folder `root` with `flags` (O_NOFOLLOW is added); -1 with errno.
int OpenInside(int root, const std::string& path, int flags);

// Removes the file (or, with `folder`, the empty folder) at `path` below `root`; false with
// errno when it cannot be reached or removed.
bool RemoveInside(int root, const std::string& path, bool folder);

}  // namespace skelder::sim
