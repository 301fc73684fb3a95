/*
 * Loads and tears down the process's two lists of port records and opens adapters through them.
 * load_lib checks user and kernel, runs the driver scans, which add records through the alloc
 * functions, and then opens the shared database. open_adapter turns a record's position into its
 * handle, which the handle lookups match until the last close_adapter clears it. Walks, inserts
 * and deletes share each list's one mark, so none may run inside another. unload_lib closes
 * descriptors before it frees the records that hold them.
 */
#include "storage/database.h"

#include <fcntl.h>
#include <sys/utsname.h>

#include <cerrno>
#include <cstring>

#include "platform/sys.h"
#include "storage/alloc.h"
#include "storage/debug_log.h"
#include "storage/discovery.h"
#include "storage/library_config.h"
#include "storage/shared_data.h"

namespace skelder::storage {

dlist* priv_database = nullptr;
dlist* phy_info = nullptr;
u8 os_type = 0;

namespace {

// Visits the records of a list from the head forward with the list's mark; stops when `visit`
// answers true and answers that record.
template <typename T, typename F>
T* Walk(dlist* list, F visit) {
  // The mark is the loop's only position, so `visit` must not insert into, delete from or walk the
  // same list. It stays on the record answered.
  dlist_start(list);
  while (void* e = _dlist_mark_move(list, 1)) {
    if (visit(static_cast<T*>(e))) return static_cast<T*>(e);
  }
  return nullptr;
}

void ClearLinks(priv_db* pdb) {
  pdb->hw_info = nullptr;
  pdb->parent = nullptr;
}

bool NoInstanceList(const char* fn) {
  if (priv_database != nullptr) return false;
  LogLine(kDbgError, fn).text(": no memory allocated for api_priv_data");
  return true;
}

// LogLine::dec takes an unsigned number, so a failed descriptor of -1 would print as
// 18446744073709551615; this writes the sign and then 1.
LogLine& Signed(LogLine& line, long long v) {
  if (v < 0) return line.text("-").dec(static_cast<u64>(-v));
  return line.dec(static_cast<u64>(v));
}

// Instance records go first because they point to hardware records.
void FreeAll() {
  free_all_pdb_mem();
  free_all_hw_info_mem();
}

}  // namespace

void check_esx() {
  struct utsname name {};
  if (platform::Uname(&name) != 0) {
    LogLine(kDbgError, "check_esx").text(": uname() failed.");
    // An empty sysname cannot contain the kernel's name, so a failed uname() ends as os_type 2 and
    // load_lib refuses to go on.
    std::memset(&name, 0, sizeof name);
  }
  os_type = std::strstr(name.sysname, "VMkernel") != nullptr ? 1 : 2;
}

u32 load_lib() {
  const LibraryConfig& lib = library();
  const char* fn = "load_lib";
  uid_t uid = platform::Geteuid();
  LogLine(kDbgTrace, fn).text(": entered. Got uid=").dec(uid);
  if (uid != 0) {
    LogLine(kDbgError, fn).text(":").text(lib.lib_name).text(": ERROR - ").text(lib.lib_name).text(" must be loaded with root privileges.");
    return kFailed;
  }
  LogLine(kDbgTrace, fn).text(": API Version: ").text(kApiVersionText);
  check_esx();
  LogLine(kDbgTrace, fn).text(": OS_Type=").dec(os_type);
  if (os_type != 1) {
    LogLine(kDbgError, fn).text(":ERROR - ").text(lib.lib_name).text(" supported for ESXi only");
    return kFailed;
  }
  // An existing list counts as loaded: scanning again would add the same ports twice.
  if (priv_database != nullptr) return kOk;

  u32 found[2] = {0, 0};  // 10G family, current family
  u32 setup_result = 0;   // the 10G family's node scan, when it ran
  bool any_ran_ok = false;
  bool previous_failed = false;
  for (const DiscoveryStep& step : discovery_steps()) {
    // A fallback step runs only right after a failure. If step A fails and its fallback B
    // succeeds, a further fallback C is skipped; a skipped step counts as not failed.
    if (step.only_if_previous_failed && !previous_failed) {
      previous_failed = false;
      continue;
    }
    u32* counter = &found[step.family == ChipFamily::kTenGig ? 0 : 1];
    u32 r = step.node != nullptr ? find_all_instances(*step.node, counter) : mgmt_find_all_instances(*step.channel, counter);
    if (step.node != nullptr && step.family == ChipFamily::kTenGig) setup_result = r;
    any_ran_ok = any_ran_ok || r == 0;
    previous_failed = r != 0;
  }
  u32 rval = kOk;
  if (!any_ran_ok || priv_database == nullptr || found[0] + found[1] == 0) {
    LogLine(kDbgError, fn).text(": ERROR finding adapters.");
    FreeAll();
    rval = setup_result;
  } else {
    int handle = 0;
    if (open_database(&handle) != 0) {
      LogLine(kDbgError, fn).text(": ERROR setting up database.");
      FreeAll();
      rval = kFailed;
    }
  }
  LogLine(kDbgTrace, fn).text(": exiting, rval=").hex(rval);
  return rval;
}

void cleanup_hbas() {
  if (priv_database == nullptr) return;
  // The visitor answers false throughout so that the walk reaches each record. Where records share
  // a hardware record, the first visit sets kNoDescriptor, which keeps later visits from closing
  // the descriptor again.
  Walk<priv_db>(priv_database, [](priv_db* pdb) {
    hw_info* hw = pdb->hw_info;
    if (hw == nullptr) return false;
    hw->open_cnt = 0;
    if (hw->oshandle != kNoDescriptor) {
      LogLine(kDbgTrace, "cleanup_hbas").text(": closing handle=").dec(hw->oshandle);
      platform::Close(static_cast<int>(hw->oshandle));
    }
    hw->oshandle = kNoDescriptor;
    hw->apihandle = 0;
    hw->phys_path[0] = '\0';
    return false;
  });
}

u32 unload_lib() {
  const char* fn = "unload_lib";
  u8 inst = library_instance();
  LogLine(kDbgTrace, fn).text(": lib inst=").dec(inst).text(" going to call cleanup_hbas.");
  cleanup_hbas();
  if (shared_data_ready()) {
    LogLine(kDbgTrace, fn).text(": lib inst ").dec(inst).text(" going to call close_database.");
    u32 r = close_database(shm_fildes());
    FreeAll();
    LogLine(kDbgTrace, fn).text(": exiting, rval=").hex(r);
    return r;
  }
  LogLine(kDbgError, fn).text(": inst ").dec(inst).text(" db not opened. exiting.");
  FreeAll();
  return kOk;
}

// When a record cannot be allocated or inserted, the whole list is freed, earlier records
// included, so no record pointer obtained before may be used after that failure.
u32 alloc_pdb_mem(priv_db** pdb) {
  const char* fn = "alloc_pdb_mem";
  if (priv_database == nullptr) {
    priv_database = dlist_new(sizeof(priv_db));
    if (priv_database == nullptr) {
      LogLine(kDbgError, fn).text(": not enough memory for api_priv_data.");
      return kFailed;
    }
  }
  auto* record = static_cast<priv_db*>(storage_alloc(sizeof(priv_db)));
  if (record == nullptr) {
    LogLine(kDbgError, fn).text(": not enough memory for api_priv_data instance.");
  } else if (dlist_insert(priv_database, record, 1) == nullptr) {
    LogLine(kDbgError, fn).text(": ").text(library().prefix).text("dlist_insert failed.");
    storage_free(record);
    record = nullptr;
  }
  if (record == nullptr) {
    LogLine(kDbgError, fn).text(": failed.");
    free_all_pdb_mem();
    return kFailed;
  }
  *pdb = record;
  LogLine(kDbgTrace, fn).text(": exiting sucessfully.");
  return kOk;
}

u32 alloc_hw_info_mem(hw_info** hw_info_inst) {
  const char* fn = "alloc_hw_info_mem";
  if (phy_info == nullptr) {
    phy_info = dlist_new(sizeof(hw_info));
    if (phy_info == nullptr) {
      LogLine(kDbgError, fn).text(": not enough memory for api_phy_info.");
      return kFailed;
    }
  }
  auto* record = static_cast<hw_info*>(storage_alloc(sizeof(hw_info)));
  if (record == nullptr) {
    LogLine(kDbgError, fn).text(": not enough memory for api_phy_info instance.");
  } else if (dlist_insert(phy_info, record, 1) == nullptr) {
    LogLine(kDbgError, fn).text(": ").text(library().prefix).text("dlist_insert failed.");
    storage_free(record);
    record = nullptr;
  }
  if (record == nullptr) {
    LogLine(kDbgError, fn).text(": failed.");
    free_all_hw_info_mem();
    return kFailed;
  }
  // A zeroed field would read as descriptor 0, a valid one, which cleanup_hbas would close.
  record->oshandle = kNoDescriptor;
  *hw_info_inst = record;
  LogLine(kDbgTrace, fn).text(": exiting sucessfully.");
  return kOk;
}

void free_pdb_element(priv_db* pdb) {
  if (priv_database == nullptr || pdb == nullptr) return;
  // The search runs from the tail and leaves the mark on the match, which is the record
  // dlist_delete removes. A pointer that is not in the list deletes nothing.
  dlist_end(priv_database);
  while (void* e = _dlist_mark_move(priv_database, 0)) {
    if (e == pdb) {
      ClearLinks(pdb);
      dlist_delete(priv_database, 1);
      return;
    }
  }
}

void free_hw_info_element(hw_info* hw) {
  if (phy_info == nullptr || hw == nullptr) return;
  dlist_end(phy_info);
  while (void* e = _dlist_mark_move(phy_info, 0)) {
    if (e == hw) {
      dlist_delete(phy_info, 1);
      return;
    }
  }
}

void free_all_pdb_mem() {
  if (priv_database == nullptr) {
    LogLine(kDbgError, "free_all_pdb_mem").text(": no memory allocated for api_priv_data.");
    return;
  }
  dlist_end(priv_database);
  // Puts the mark on the last record. The loop ends when deletion leaves no marked record, so it
  // depends on dlist_delete moving the mark on.
  _dlist_mark_move(priv_database, 0);
  while (void* e = dlist_mark(priv_database)) {
    ClearLinks(static_cast<priv_db*>(e));
    dlist_delete(priv_database, 0);
  }
  dlist_destroy(priv_database);
  priv_database = nullptr;
}

void free_all_hw_info_mem() {
  if (phy_info == nullptr) {
    LogLine(kDbgError, "free_all_hw_info_mem").text(": no memory allocated for api_phy_info.");
    return;
  }
  dlist_end(phy_info);
  _dlist_mark_move(phy_info, 0);
  while (dlist_mark(phy_info) != nullptr) dlist_delete(phy_info, 0);
  dlist_destroy(phy_info);
  phy_info = nullptr;
}

// The instance number is the position among records that are not virtual ports. With records P, V,
// P, where V is virtual, instance 1 is the third record and instance 2 gives null.
priv_db* get_pdb_from_user_instance(u32 instance) {
  if (NoInstanceList("get_pdb_from_user_instance")) return nullptr;
  u32 position = 0;
  return Walk<priv_db>(priv_database, [&](priv_db* pdb) {
    if (is_vn_port(*pdb)) return false;
    return position++ == instance;
  });
}

priv_db* get_pdb_from_user_handle(u32 handle) {
  const char* fn = "get_pdb_from_user_handle";
  if (NoInstanceList(fn)) return nullptr;
  // Closed adapters carry apihandle 0, so a search for 0 would answer the first closed port.
  if (handle == 0) {
    LogLine(kDbgError, fn).text(": invalid handle");
    return nullptr;
  }
  return Walk<priv_db>(priv_database, [&](priv_db* pdb) {
    return !is_vn_port(*pdb) && pdb->hw_info != nullptr && pdb->hw_info->apihandle == handle;
  });
}

priv_db* get_vn_pdb_from_user_handle(u32 handle, u32 npiv_index) {
  const char* fn = "get_vn_pdb_from_user_handle";
  if (NoInstanceList(fn)) return nullptr;
  if (handle == 0) {
    LogLine(kDbgError, fn).text(": invalid handle");
    return nullptr;
  }
  // There is no is_vn_port test here: records that share the open hardware record are told apart
  // by npiv_index alone.
  return Walk<priv_db>(priv_database, [&](priv_db* pdb) {
    return pdb->hw_info != nullptr && pdb->hw_info->apihandle == handle && pdb->npiv_index == npiv_index;
  });
}

// The inverse of get_pdb_from_user_instance: it counts the non-virtual records ahead of pdb, so
// the third record of P, V, P gives 1.
u32 get_instance_from_pdb(priv_db* pdb, u32* instance) {
  if (priv_database == nullptr) return kFailed;
  u32 before = 0;
  Walk<priv_db>(priv_database, [&](priv_db* p) {
    if (p == pdb) return true;
    if (!is_vn_port(*p)) ++before;
    return false;
  });
  *instance = before;
  return kOk;
}

u32 open_adapter(priv_db* pdb, u32* papi_handle, u32* pret_err) {
  const char* fn = "open_adapter";
  u32 instance = 0;
  if (pdb == nullptr || pdb->hw_info == nullptr || get_instance_from_pdb(pdb, &instance) != 0) {
    LogLine(kDbgError, fn).text(": get instance failed");
    return kFailed;
  }
  hw_info* hw = pdb->hw_info;
  if (hw->open_cnt > 0) {
    ++hw->open_cnt;
    *papi_handle = hw->apihandle;
    return kOk;
  }
  // phys_path may fill its field with no ending zero; field_text stops at the field's end and the
  // extra byte leaves room for the terminator.
  char path[sizeof hw->phys_path + 1];
  std::snprintf(path, sizeof path, "%s", field_text(hw->phys_path).c_str());
  int fd = platform::Open(path, O_RDWR | O_CLOEXEC);
  if (fd < 0) {
    // Saved at once because the log calls below may change errno.
    int error = errno;
    *pret_err = static_cast<u32>(error);
    LogLine line(kDbgError, fn);
    line.at(instance).text("): error opening adapter=").dec(static_cast<u64>(error)).text(", fd=");
    Signed(line, fd);
    return kFailed;
  }
  LogLine(kDbgError, fn).at(instance).text("): opened adapter instance.");
  hw->oshandle = static_cast<u32>(fd);
  // One above the instance, so that the first adapter gets handle 1 and 0 stays the mark of a
  // closed one.
  hw->apihandle = instance + 1;
  hw->open_cnt = 1;
  *papi_handle = hw->apihandle;
  return kOk;
}

// Each successful open needs its own close: with open_cnt 2 the first call only lowers the count
// to 1, and the second closes the descriptor and clears the handle. A call on a closed adapter
// succeeds.
u32 close_adapter(priv_db* pdb, int* perr) {
  if (pdb == nullptr || pdb->hw_info == nullptr) {
    LogLine(kDbgError, "close_adapter").text(": pdb not found, exiting");
    return kFailed;
  }
  hw_info* hw = pdb->hw_info;
  if (hw->open_cnt == 0) return kOk;
  if (hw->open_cnt > 1) {
    --hw->open_cnt;
    return kOk;
  }
  if (platform::Close(static_cast<int>(hw->oshandle)) != 0) {
    *perr = errno;
    return kFailed;
  }
  hw->oshandle = kNoDescriptor;
  hw->apihandle = 0;
  hw->open_cnt = 0;
  return kOk;
}

// dst and src must not overlap: reversing 1, 2, 3 in place would give 3, 2, 3.
void revcpy(u8* dst, const u8* src, u32 size) {
  for (u32 i = 0; i < size; ++i) dst[i] = src[size - 1 - i];
}

namespace {

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

// Bytes not reached stay zero, digits beyond size bytes are ignored and an odd last digit is
// dropped: "0x1A2" with size 4 gives 1A 00 00 00.
void to_array_hex(u8* val, const char* str, u32 size) {
  std::memset(val, 0, size);
  if (str == nullptr) return;
  if (str[0] == '0' && (str[1] == 'x' || str[1] == 'X')) str += 2;
  std::size_t pairs = std::strlen(str) / 2;
  if (pairs > size) pairs = size;
  // A bad pair does not stop the loop: "1Z23" gives 01 23, and "Z123" gives 00 23.
  for (std::size_t i = 0; i < pairs; ++i) {
    // A character that is no hex digit ends the number: the pair's value is its valid start.
    int hi = HexDigit(str[2 * i]);
    int lo = hi < 0 ? -1 : HexDigit(str[2 * i + 1]);
    val[i] = static_cast<u8>(hi < 0 ? 0 : (lo < 0 ? hi : hi * 16 + lo));
  }
}

u32 is_non_zero(const u8* arr, u32 size) {
  for (u32 i = 0; i < size; ++i) {
    if (arr[i] != 0) return 1;
  }
  return 0;
}

u64 ptr_to_64bit(const void* ptr) { return static_cast<u64>(reinterpret_cast<std::uintptr_t>(ptr)); }

void* bit64_to_ptr(u64 value) { return reinterpret_cast<void*>(static_cast<std::uintptr_t>(value)); }

void copy_text(u8* dst, std::size_t dst_size, const u8* src, std::size_t src_size) {
  // Without this, dst_size - 1 would wrap to the largest size and lift the limit.
  if (dst_size == 0) return;
  std::size_t limit = src_size < dst_size - 1 ? src_size : dst_size - 1;
  // The limit keeps one byte for the terminator: a destination of 4 takes 3 characters of
  // "ABCDEF", while "AB" is followed by two zero bytes.
  std::size_t n = strnlen(reinterpret_cast<const char*>(src), limit);
  std::memcpy(dst, src, n);
  std::memset(dst + n, 0, dst_size - n);
}

std::string field_text(const u8* field, std::size_t size) {
  return std::string(reinterpret_cast<const char*>(field), strnlen(reinterpret_cast<const char*>(field), size));
}

}  // namespace skelder::storage
