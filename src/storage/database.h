#pragma once
// The per-process instance database: a list of instance records (the storage ports the drivers
// report, in an order that defines the instance numbers) and a list of hardware records (one per
// physical port). The setup fills it from the drivers, the exported functions find ports in it
// by instance, handle or virtual-port index, and open and close them. One calling thread at a
// time: the lookups move the lists' marks.

#include <cstddef>
#include <string>

#include "library_records.h"
#include "storage/dlist.h"
#include "storage/types.h"

namespace skelder::storage {

extern dlist* priv_database;  // instance records; null until the first is allocated
extern dlist* phy_info;       // hardware records; null likewise
extern u8 os_type;            // 1 on the platform's kernel, 2 elsewhere

inline constexpr u32 kNoDescriptor = 0xFFFFFFFF;

// Setup and teardown.
u32 load_lib();
u32 unload_lib();
void check_esx();

// Records: a new zeroed record inserted after the list's mark (the mark moves onto it).
u32 alloc_pdb_mem(priv_db** pdb);
u32 alloc_hw_info_mem(hw_info** hw_info_inst);
void free_pdb_element(priv_db* pdb);
void free_hw_info_element(hw_info* hw);
void free_all_pdb_mem();
void free_all_hw_info_mem();

// Lookups; null when not found or when the list does not exist.
priv_db* get_pdb_from_user_instance(u32 instance);
priv_db* get_pdb_from_user_handle(u32 handle);
priv_db* get_vn_pdb_from_user_handle(u32 handle, u32 npiv_index);
u32 get_instance_from_pdb(priv_db* pdb, u32* instance);

// Open and close of a character-node adapter record: one descriptor per hardware record, shared
// by all its opens. On failure the error number is in *pret_err / *perr.
u32 open_adapter(priv_db* pdb, u32* papi_handle, u32* pret_err);
u32 close_adapter(priv_db* pdb, int* perr);
void cleanup_hbas();

// Writes a record to the trace (each library lists its own fields).
void print_priv_data(priv_db* pdb);

// Helpers of the exported queries.
void revcpy(u8* dst, const u8* src, u32 size);
void to_array_hex(u8* val, const char* str, u32 size);
u32 is_non_zero(const u8* arr, u32 size);
u64 ptr_to_64bit(const void* ptr);
void* bit64_to_ptr(u64 value);

// A text field taken from a driver: at most dst_size - 1 characters up to the source's first zero
// byte or the end of its field, zero-filled after; never reads past either field.
void copy_text(u8* dst, std::size_t dst_size, const u8* src, std::size_t src_size);
// The text of a field, up to its first zero byte or its end.
std::string field_text(const u8* field, std::size_t size);

template <std::size_t D, std::size_t S>
void copy_text(u8 (&dst)[D], const u8 (&src)[S]) {
  copy_text(dst, D, src, S);
}
template <std::size_t N>
std::string field_text(const u8 (&field)[N]) {
  return field_text(field, N);
}

}  // namespace skelder::storage
