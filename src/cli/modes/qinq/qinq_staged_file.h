#pragma once
// The QinQ staged file "/tmp/QinQ_Adapter_%u_%u_%u": the VLAN table of a 10G adapter as
// key=value lines, created from the adapter's table by the first staging command, edited by the
// next ones and laid over the adapter's table by `set`.
//
//   QinQ_Flags                    the table's flags word ("%d"; written, never read back)
//   QinQ_Func_<f>_VLAN_ID         function f's VLAN id, 0 (none) to 4094     f = 0..7
//   QinQ_Func_<f>_VLAN_Pool       its pool text ("1-5,7"; empty: no pool)
//   QinQ_Func_<f>_VLAN_Priority   its VLAN priority, 0 to 7
//   QinQ_Port_<p>_VLAN_Mode       port p's VLAN mode: 0 Normal, 1 Filtering, 2 QinQ  p = 0..n-1
//
// A new file holds its lines in that (byte) order; they are read back ports first, then each
// function's id, priority and pool. A value is read as the file has always been read: a number
// as strtoul reads it, cut to its field (an id above 4094 or a priority above 7 is passed over);
// a pool text the bitmap reader refuses stops the read.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/cmd_status.h"
#include "cli/modes/kit/staged_file.h"
#include "cli/modes/kit/staging.h"
#include "cli/modes/qinq/vlan_id_pool.h"
#include "vykmapi/vykmapi.h"

namespace skelder::cli::qinq {

inline constexpr const char* kStagedPrefix = "QinQ";
// Functions 0 to 7 are staged whatever the adapter has; the table has four port entries.
inline constexpr std::uint32_t kFunctions = 8;
inline constexpr std::uint32_t kTablePorts = 4;
// A pool text that one line of the file holds whole (the reader takes 1,022 characters of a line).
inline constexpr std::size_t kMaxStagedPoolText = 1000;

enum VlanMode : std::uint8_t { kNormal = 0, kFiltering = 1, kQinQ = 2 };

// The mode's own refusals (their texts are the mode's status table).
inline constexpr std::uint32_t kQinQWithoutVlanId = kCmdNotSupported;        // 8
inline constexpr std::uint32_t kFilteringWithoutVlanIds = kCmdBadOutputMode;  // 12
inline constexpr std::uint32_t kTooManyVlanIds = kCmdTooManyPf;               // 17
inline constexpr std::uint32_t kVlanIdInUse = kCmdExclusivityBroken;          // 37
inline constexpr std::uint32_t kReadOnlyInVlanMode = kCmdReadOnly;            // 47

inline constexpr const char* kFlagsKey = "QinQ_Flags";
std::string PortModeKey(std::uint32_t port);
std::string VlanIdKey(std::uint32_t function);
std::string PoolKey(std::uint32_t function);
std::string PriorityKey(std::uint32_t function);

// A pool key in any case ("QinQ_Func_<digits>_VLAN_Pool"): its value fills its line.
bool IsPoolKey(std::string_view key);
// The fields of the file's values: a pool text is read to its line's end, every other value into
// the reader's 511 characters. Every staged file of the mode is read and written with them.
inline constexpr kit::ValueFields kStagedFields{&IsPoolKey};

// A multi-function mode: any of the partition flags' bits 0 to 2 (Tkmo included).
constexpr bool MultiFunction(std::uint32_t partitionFlags) { return (partitionFlags & 7u) != 0; }
// The functions of port p of n, ascending: in a multi-function mode p, p + n, ... up to 7; in
// single-function mode p alone.
std::vector<std::uint32_t> FunctionsOfPort(std::uint32_t port, std::uint32_t ports, bool multiFunction);

// The pool of a function entry (its 128 words in host order: id n is bit n mod 32 of word
// n div 32), and a pool stored into it.
VlanBitmap FunctionPool(const VLAN_TABLE_FUNC& function);
void SetFunctionPool(VLAN_TABLE_FUNC& function, const VlanBitmap& pool);

// The keys of an adapter with `ports` ports (at most four), in read order.
kit::KeyTable<VLAN_TABLE> QinQKeys(std::uint8_t ports);

// Lays the lines over the table (a missing key or a number out of range keeps the field): 0, or
// 6 when a pool text is refused, the keys read before it laid over.
std::uint32_t ReadQinQFile(const kit::StagedLines& lines, std::uint8_t ports, VLAN_TABLE& table);

// Words the user types, through the converters of the keys they stage: a mode word (Normal,
// Filtering or QinQ in any case), a VLAN id (digits only, at most 4094), a priority (digits only,
// at most 7); nothing for any other word.
std::optional<VlanMode> TypedVlanMode(std::string_view word);
std::optional<std::uint16_t> TypedVlanId(std::string_view word);
std::optional<std::uint8_t> TypedPriority(std::string_view word);
// A pool text that one line of the file holds as it is: at most 1,000 characters, none of them
// white space, "#" or a NUL byte (the empty text is an empty pool).
bool PoolTextFits(std::string_view text);
// A typed pool: ids of 1 to 4094 in decimal digits, a range "a-b" whose second id is not below
// its first, one "," or blank between items, at most 1,000 characters; the empty word is an
// empty pool. The text it stages (each blank written as ","), nothing for any other word (the
// file's lenient reading of a pool is for hand-edited files only).
std::optional<std::string> TypedPool(std::string_view word);

using kit::StagedNumber;
// The pools of the adapter's live table whose text no staged line holds (longer than
// kMaxStagedPoolText), by function: a new file leaves their keys out, and while the file has no
// line for such a function every check takes its live text, so the adapter stays open to every
// command.
using LivePools = std::map<std::uint32_t, std::string>;
LivePools UnstagedPools(const VLAN_TABLE& table);

// A staged pool text (read to the line's end), or the live one of `live` when the file has no
// line for the function; nothing when neither is there.
std::optional<std::string> StagedPool(const kit::StagedLines& lines, std::uint32_t function,
                                      const LivePools& live = {});

}  // namespace skelder::cli::qinq
