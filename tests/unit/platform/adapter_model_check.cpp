#include "adapter_model_check.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <functional>
#include <map>
#include <set>
#include <span>
#include <string>

#include "platform/product_data.h"

namespace skelder::testing {

using namespace product;

const BoardList kBoardLists[10] = {
    {"LkaBoardTable", &ModelDataSet::lka},
    {"LkaBoardSubsetTable", &ModelDataSet::lka_subset},
    {"UlmHoxxBoardTable", &ModelDataSet::ulm_hoxx},
    {"OneGigPortBoardTable", &ModelDataSet::one_gig_port},
    {"TkmoBoardTable", &ModelDataSet::tkmo},
    {"PortModeBoardTable", &ModelDataSet::port_mode},
    {"PortConfigNameTable", &ModelDataSet::port_config_name},
    {"WkbLkpBoardTable", &ModelDataSet::wkb_lkp},
    {"NoOneGbpsBoardTable", &ModelDataSet::no_one_gbps},
    {"NoIbftBootBoardTable", &ModelDataSet::no_ibft_boot},
};

template <class T>
static std::vector<T> Copy(std::span<const T> table) {
  return {table.begin(), table.end()};
}

ModelDataSet ShippedModelData() {
  ModelDataSet d;
  d.main = Copy(AdapterModelTable);
  d.lka = Copy(LkaBoardTable);
  d.lka_subset = Copy(LkaBoardSubsetTable);
  d.ulm_hoxx = Copy(UlmHoxxBoardTable);
  d.one_gig_port = Copy(OneGigPortBoardTable);
  d.tkmo = Copy(TkmoBoardTable);
  d.port_mode = Copy(PortModeBoardTable);
  d.port_config_name = Copy(PortConfigNameTable);
  d.wkb_lkp = Copy(WkbLkpBoardTable);
  d.no_one_gbps = Copy(NoOneGbpsBoardTable);
  d.no_ibft_boot = Copy(NoIbftBootBoardTable);
  d.tovo = Copy(TovoBoardTable);
  d.model_names = Copy(ModelNameTable);
  d.ten_gbase_t = Copy(TenGBaseTModelTable);
  d.ulm = Copy(UlmBoardTable);
  return d;
}

namespace {

// The four ids of a row, packed in two words.
struct Quad {
  std::uint64_t high = 0, low = 0;
  Quad() = default;
  Quad(std::uint32_t vendor, std::uint32_t device, std::uint32_t subsystem_vendor, std::uint32_t subsystem)
      : high(std::uint64_t{vendor} << 32 | device), low(std::uint64_t{subsystem_vendor} << 32 | subsystem) {}
  friend bool operator==(const Quad& a, const Quad& b) { return a.high == b.high && a.low == b.low; }
  friend bool operator<(const Quad& a, const Quad& b) { return a.high != b.high ? a.high < b.high : a.low < b.low; }
};

// A main-table row's ids and flags.
struct FlaggedQuad {
  Quad ids;
  std::uint64_t flags;
  friend bool operator<(const FlaggedQuad& a, const FlaggedQuad& b) {
    return a.ids == b.ids ? a.flags < b.flags : a.ids < b.ids;
  }
};

using Count = std::map<std::uint64_t, std::size_t>;
using Rows = std::vector<AdapterModelEntry>;

template <class R>
Quad Ids(const R& r) {
  return {r.vendor_id, r.device_id, r.subsystem_vendor_id, r.subsystem_id};
}
Quad Ids(const ModelTextBoard& b) { return Ids(b.ids); }

std::uint64_t Family(std::uint64_t flags) { return flags & kFamilyBits; }
std::uint64_t Class(std::uint64_t flags) { return flags & kClassBits; }

bool In(std::span<const std::uint32_t> ids, std::uint32_t id) { return Contains(ids, id); }

std::string Text(const Count& c) {
  std::string s = "{";
  for (const auto& [k, n] : c) s += (s.size() > 1 ? ", " : "") + std::to_string(k) + ": " + std::to_string(n);
  return s + "}";
}

class Checker {
 public:
  explicit Checker(const ModelDataSet& d) : d_(d) {}

  std::vector<std::string> Run() {
    main_ = Body("AdapterModelTable", d_.main);
    for (const AdapterModelEntry& r : main_) main_rows_.insert({Ids(r), r.flags});
    MainCounts();
    ClassRules();
    Quadruples();
    FamilyDeviceIds();
    BoardLists();
    PortConfigNames();
    TovoBoards();
    BoardRoles();
    ModelTexts();
    return std::move(problems_);
  }

 private:
  void Problem(const std::string& what) { problems_.push_back(what); }

  void Expect(const std::string& what, const Count& got, const Count& want) {
    if (got != want) Problem(what + ": " + Text(got) + ", expected " + Text(want));
  }
  void Expect(const std::string& what, std::size_t got, std::size_t want) {
    if (got != want) Problem(what + ": " + std::to_string(got) + ", expected " + std::to_string(want));
  }
  void Expect(const std::string& what, bool holds) {
    if (!holds) Problem(what);
  }

  template <class R>
  static Count By(const std::vector<R>& rows, const std::function<std::uint64_t(const R&)>& key) {
    Count c;
    for (const R& r : rows) ++c[key(r)];
    return c;
  }
  static Count Flags(const Rows& rows) {
    return By<AdapterModelEntry>(rows, [](const AdapterModelEntry& r) { return r.flags; });
  }
  static Count SubsystemVendors(const Rows& rows) {
    return By<AdapterModelEntry>(rows, [](const AdapterModelEntry& r) { return r.subsystem_vendor_id; });
  }
  static Count Vendors(const Rows& rows) {
    return By<AdapterModelEntry>(rows, [](const AdapterModelEntry& r) { return r.vendor_id; });
  }

  // Ids that fit 16 bits and are no end mark.
  template <class R>
  void IdsFit(const std::string& table, const std::vector<R>& rows) {
    for (const R& r : rows) {
      for (std::uint32_t id : {r.vendor_id, r.device_id, r.subsystem_vendor_id, r.subsystem_id}) {
        if (id >= 0xFFFF) Problem(table + ": an id does not fit 16 bits or is an end mark");
      }
    }
  }

  // The rows before the end row; the end row must be last and the only one.
  Rows Body(const std::string& table, const Rows& rows) {
    if (rows.empty()) {
      Problem(table + ": no end row");
      return {};
    }
    const AdapterModelEntry& end = rows.back();
    Expect(table + ": end row", Ids(end) == Quad{kModelTableEnd, kModelTableEnd, kModelTableEnd, kModelTableEnd} &&
                                    std::strcmp(end.model_name, kModelTableEndName) == 0 && end.flags == 0);
    Rows body(rows.begin(), rows.end() - 1);
    IdsFit(table, body);
    return body;
  }

  std::vector<ModelTextBoard> Body(const std::string& table, const std::vector<ModelTextBoard>& rows) {
    if (rows.empty()) {
      Problem(table + ": no end row");
      return {};
    }
    const ModelTextBoard& end = rows.back();
    Expect(table + ": end row", Ids(end) == Quad{kModelTableEnd, kModelTableEnd, kModelTableEnd, kModelTableEnd} &&
                                    std::strcmp(end.name, kModelTableEndName) == 0);
    std::vector<BoardIds> body;
    for (auto it = rows.begin(); it + 1 < rows.end(); ++it) body.push_back(it->ids);
    IdsFit(table, body);
    return {rows.begin(), rows.end() - 1};
  }

  void MainCounts() {
    Expect("main rows", main_.size(), 915);
    Expect("main vendors", Vendors(main_), {{kMakerVendorId, 470}, {kPelorinVendorId, 445}});
    Count sv = SubsystemVendors(main_);
    Count named = {{kMakerVendorId, 361}, {kPelorinVendorId, 148}, {kTovoSubsystemVendorId, 74},
                   {kTovarSubsystemVendorId, 68}, {kVardenSubsystemVendorId, 48}, {kUlmSubsystemVendorId, 36}};
    Count oems;
    for (auto it = sv.begin(); it != sv.end(); ++it) {
      if (!named.contains(it->first)) oems.insert(*it);
    }
    for (const auto& [id, n] : oems) sv.erase(id);
    Expect("main subsystem vendors", sv, named);
    std::size_t oem_rows = 0;
    std::set<std::uint32_t> oem_ids;
    for (const auto& [id, n] : oems) {
      oem_rows += n;
      oem_ids.insert(static_cast<std::uint32_t>(id));
    }
    Expect("rows of further OEMs", oem_rows, 180);
    Expect("the further OEMs are the named ones",
           oem_ids == std::set<std::uint32_t>(std::begin(kOemSubsystemVendorIds), std::end(kOemSubsystemVendorIds)) &&
               oem_ids.size() == 18);

    Expect("main family bits",
           By<AdapterModelEntry>(main_, [](const AdapterModelEntry& r) { return Family(r.flags); }),
           {{kFamilyHoxx, 353}, {kFamilyWkb, 122}, {kFamilyLka, 290}, {kFamilyLkp, 60}, {kFamilyKwxx, 89}, {0, 1}});
    Expect("main class bits",
           By<AdapterModelEntry>(main_, [](const AdapterModelEntry& r) { return Class(r.flags); }),
           {{kClassVarden, 139}, {kClassTovo, 141}, {kClassOther, 328}, {0, 307}});
    Expect("main flag words", Flags(main_),
           {{0x01, 265}, {0x09, 23}, {0x11, 65}, {0x0A, 1}, {0x12, 13}, {0x22, 108}, {0x0C, 66}, {0x14, 34},
            {0x24, 190}, {0x88, 18}, {0x90, 12}, {0xA0, 30}, {0x40, 42}, {0x48, 30}, {0x50, 17}, {0x08, 1}});
  }

  void ClassRules() {
    std::size_t alone = 0, tovo_without_class = 0, tovar_without_class = 0;
    for (const AdapterModelEntry& r : main_) {
      const std::uint64_t family = Family(r.flags), cls = Class(r.flags);
      if (r.flags & ~std::uint64_t{0xFF}) Problem("main: a flag above the low eight bits");
      if (std::popcount(family) > 1) Problem("main: a row with two family bits");
      if (std::popcount(cls) > 1) Problem("main: a row with two class bits");
      if (family == 0 && cls == kClassVarden) ++alone;
      if (cls == kClassOther && (family & kCurrentFamilyBits) == 0) Problem("main: class 32 without a current family");
      if (cls == kClassVarden && r.subsystem_vendor_id != kVardenSubsystemVendorId &&
          r.subsystem_vendor_id != kMakerVendorId && r.subsystem_vendor_id != kPelorinVendorId) {
        Problem("main: a Varden model under another subsystem vendor");
      }
      if (cls == kClassTovo && r.subsystem_vendor_id != kTovoSubsystemVendorId &&
          r.subsystem_vendor_id != kTovarSubsystemVendorId) {
        Problem("main: a Tovo model under another subsystem vendor");
      }
      if (cls == 0) {
        tovo_without_class += r.subsystem_vendor_id == kTovoSubsystemVendorId;
        tovar_without_class += r.subsystem_vendor_id == kTovarSubsystemVendorId;
        if (r.subsystem_vendor_id == kVardenSubsystemVendorId) Problem("main: a Varden board without class");
      }
    }
    Expect("main rows without a family bit (a Varden class alone)", alone, 1);
    Expect("Tovo rows without class bit", tovo_without_class, 1);
    Expect("Tovar rows without class bit", tovar_without_class, 0);
  }

  void Quadruples() {
    std::map<Quad, std::vector<std::uint64_t>> seen;
    for (const AdapterModelEntry& r : main_) seen[Ids(r)].push_back(r.flags);
    Expect("main distinct quadruples", seen.size(), 891);
    std::size_t repeated = 0, repeated_rows = 0, mixed = 0;
    for (const auto& [q, flags] : seen) {
      if (flags.size() < 2) continue;
      ++repeated;
      repeated_rows += flags.size();
      if (std::adjacent_find(flags.begin(), flags.end(), std::not_equal_to<>()) != flags.end()) {
        ++mixed;
        Expect("the quadruple with two flag words has 0x40, then 0x22",
               flags == std::vector<std::uint64_t>{kFamilyKwxx, kFamilyWkb | kClassOther});
      }
    }
    Expect("repeated quadruples", repeated, 22);
    Expect("rows of repeated quadruples", repeated_rows, 46);
    Expect("quadruples with two flag words", mixed, 1);
    Expect("rows with subsystem id 0",
           static_cast<std::size_t>(std::count_if(main_.begin(), main_.end(),
                                                  [](const AdapterModelEntry& r) { return r.subsystem_id == 0; })),
           3);
  }

  // The family of a row follows from its chip: 10G and gigabit chips by chip number, the
  // current family's lines by the high byte of the device id (the chip variant of the record).
  void FamilyDeviceIds() {
    std::set<Quad> wkb;
    for (const AdapterModelEntry& r : main_) {
      if (Family(r.flags) == kFamilyWkb) wkb.insert(Ids(r));
    }
    for (const AdapterModelEntry& r : main_) {
      const std::uint32_t high = (r.device_id >> 8) & 0xFF;
      switch (Family(r.flags)) {
        case kFamilyHoxx:
          Expect("main: a 10G row of another chip", In(kTenGigChipNumbers, r.device_id));
          break;
        case kFamilyKwxx:
          Expect("main: a gigabit row of another chip", In(kGigabitChipNumbers, r.device_id) || wkb.contains(Ids(r)));
          break;
        case kFamilyLka:
          Expect("main: an Lka row of another chip", high == kLkaDeviceIdHighByte && In(kLkaDeviceIds, r.device_id));
          break;
        case kFamilyWkb:
          Expect("main: a Wkb row of another chip", high == kWkbDeviceIdHighByte && In(kWkbDeviceIds, r.device_id));
          break;
        case kFamilyLkp:
          Expect("main: an Lkp row of another chip", high == kLkpDeviceIdHighByte && In(kLkpDeviceIds, r.device_id));
          break;
        default:
          Expect("main: the row without family is the 10/100 chip", r.device_id == kKwaaDeviceId);
      }
    }
  }

  struct ListRule {
    std::size_t rows;
    Count flags;
    Count vendors;              // empty: every row under the maker's vendor id
    Count subsystem_vendors;    // the named ones
    std::size_t oems, oem_rows;  // further OEMs among the subsystem vendors
  };

  void BoardList(const std::string& name, const Rows& body, const ListRule& rule) {
    Expect(name + " rows", body.size(), rule.rows);
    Expect(name + " flag words", Flags(body), rule.flags);
    Expect(name + " vendors", Vendors(body), rule.vendors.empty() ? Count{{kMakerVendorId, body.size()}} : rule.vendors);
    Count sv = SubsystemVendors(body);
    Count oems;
    for (std::uint32_t id : kOemSubsystemVendorIds) {
      if (auto it = sv.find(id); it != sv.end()) {
        oems.insert(*it);
        sv.erase(it);
      }
    }
    Expect(name + " subsystem vendors", sv, rule.subsystem_vendors);
    std::size_t oem_rows = 0;
    for (const auto& [id, n] : oems) oem_rows += n;
    Expect(name + " further OEMs", oems.size(), rule.oems);
    Expect(name + " rows of further OEMs", oem_rows, rule.oem_rows);
    std::set<Quad> quads;
    for (const AdapterModelEntry& r : body) {
      if (!quads.insert(Ids(r)).second) Problem(name + ": a repeated quadruple");
      if (!main_rows_.contains({Ids(r), r.flags})) Problem(name + ": a row that is no row of the main table");
    }
  }

  void BoardLists() {
    const std::uint64_t maker = kMakerVendorId, tovar = kTovarSubsystemVendorId, ulm = kUlmSubsystemVendorId;
    const std::uint64_t varden = kVardenSubsystemVendorId, pelorin = kPelorinVendorId;
    const Rows lka = Body("LkaBoardTable", d_.lka);
    const Rows subset = Body("LkaBoardSubsetTable", d_.lka_subset);
    BoardList("LkaBoardTable", lka,
              {162, {{0x0C, 44}, {0x14, 21}, {0x24, 97}}, {}, {{maker, 118}, {tovar, 21}, {ulm, 2}}, 5, 21});
    BoardList("LkaBoardSubsetTable", subset,
              {111, {{0x0C, 23}, {0x14, 17}, {0x24, 71}}, {}, {{maker, 75}, {tovar, 17}, {ulm, 2}}, 4, 17});
    std::set<Quad> lka_quads;
    for (const AdapterModelEntry& r : lka) lka_quads.insert(Ids(r));
    for (const AdapterModelEntry& r : subset) {
      if (!lka_quads.contains(Ids(r))) Problem("LkaBoardSubsetTable: a board that LkaBoardTable lacks");
    }
    BoardList("UlmHoxxBoardTable", Body("UlmHoxxBoardTable", d_.ulm_hoxx),
              {8, {{0x01, 8}}, {{pelorin, 8}}, {{ulm, 8}}, 0, 0});
    const Rows one_gig = Body("OneGigPortBoardTable", d_.one_gig_port);
    BoardList("OneGigPortBoardTable", one_gig,
              {16, {{0x09, 6}, {0x0C, 10}}, {{maker, 10}, {pelorin, 6}}, {{maker, 10}, {varden, 6}}, 0, 0});
    BoardList("TkmoBoardTable", Body("TkmoBoardTable", d_.tkmo), {22, {{0x22, 8}, {0x24, 14}}, {}, {{maker, 22}}, 0, 0});
    BoardList("PortModeBoardTable", Body("PortModeBoardTable", d_.port_mode), {7, {{0x22, 7}}, {}, {{maker, 7}}, 0, 0});
    BoardList("PortConfigNameTable", Body("PortConfigNameTable", d_.port_config_name),
              {7, {{0x22, 7}}, {}, {{maker, 7}}, 0, 0});
    BoardList("WkbLkpBoardTable", Body("WkbLkpBoardTable", d_.wkb_lkp),
              {32, {{0x12, 1}, {0x22, 19}, {0x90, 4}, {0xA0, 8}}, {}, {{maker, 21}, {tovar, 5}}, 2, 6});
    const Rows no_one_gbps = Body("NoOneGbpsBoardTable", d_.no_one_gbps);
    BoardList("NoOneGbpsBoardTable", no_one_gbps, {41, {{0x0C, 41}}, {}, {{maker, 41}}, 0, 0});
    BoardList("NoIbftBootBoardTable", Body("NoIbftBootBoardTable", d_.no_ibft_boot),
              {18, {{0x24, 18}}, {}, {{maker, 18}}, 0, 0});
    std::set<Quad> one_gig_quads;
    for (const AdapterModelEntry& r : one_gig) one_gig_quads.insert(Ids(r));
    for (const AdapterModelEntry& r : no_one_gbps) {
      if (one_gig_quads.contains(Ids(r))) Problem("a board with 1 Gb/s ports that has no 1 Gb/s speed");
    }
  }

  // The labels, the three boards and the port-mode device lists.
  void PortConfigNames() {
    const Rows modes = Body("PortModeBoardTable", d_.port_mode);
    const Rows names = Body("PortConfigNameTable", d_.port_config_name);
    if (modes.size() != 7 || names.size() != 7) return;  // counted above
    const char* const labels[] = {"2x40", "4x10", "1x40", "4x10", "1x100", "4x25", "4x10"};
    for (std::size_t i = 0; i < 7; ++i) {
      Expect("PortConfigNameTable row " + std::to_string(i) + " has the board of PortModeBoardTable",
             Ids(names[i]) == Ids(modes[i]));
      Expect("PortConfigNameTable label " + std::to_string(i), std::strcmp(names[i].model_name, labels[i]) == 0);
    }
    // Boards A (2x40, 4x10), B (1x40, 4x10) and C (1x100, 4x25, 4x10).
    const std::uint32_t board[] = {kPortModeSubsystemIdA, kPortModeSubsystemIdA, kPortModeSubsystemIdB,
                                   kPortModeSubsystemIdB, kPortModeSubsystemIdC, kPortModeSubsystemIdC,
                                   kPortModeSubsystemIdC};
    const std::uint32_t device[] = {kPortModeDeviceListA[0], kPortModeDeviceListA[1], kPortModeDeviceListA[0],
                                    kPortModeDeviceListA[1], kPortModeDeviceListB[0], kPortModeDeviceListB[1],
                                    kPortModeDeviceListB[2]};
    for (std::size_t i = 0; i < 7; ++i) {
      Expect("PortModeBoardTable row " + std::to_string(i) + " is its port-mode board",
             Ids(modes[i]) == Quad{kMakerVendorId, device[i], kMakerVendorId, board[i]});
    }
    Expect("the three boards' subsystem ids differ", kPortModeSubsystemIdA != kPortModeSubsystemIdB &&
                                                         kPortModeSubsystemIdB != kPortModeSubsystemIdC &&
                                                         kPortModeSubsystemIdA != kPortModeSubsystemIdC);
    Expect("one device id stands for 4x10 on all three boards",
           kPortModeDeviceListB[2] == kPortModeDeviceListA[1] && kPortModeDeviceListA[0] != kPortModeDeviceListA[1] &&
               kPortModeDeviceListB[0] != kPortModeDeviceListB[1] && kPortModeDeviceListB[1] != kPortModeDeviceListB[2]);
    Expect("the 100G device id is one of the port-mode boards'", kMaker100gDeviceId == kPortModeDeviceListB[0]);
  }

  void TovoBoards() {
    const std::vector<TovoBoardEntry>& t = d_.tovo;
    if (t.empty()) {
      Problem("TovoBoardTable: no end row");
      return;
    }
    const TovoBoardEntry& end = t.back();
    Expect("TovoBoardTable: end row", end.vendor_id == kTovoBoardTableEnd && end.device_id == kTovoBoardTableEnd &&
                                          end.subsystem_vendor_id == kTovoBoardTableEnd &&
                                          end.subsystem_id == kTovoBoardTableEnd && end.flags == 0 &&
                                          end.alt_device_id == kTovoBoardTableEnd);
    const std::vector<TovoBoardEntry> body(t.begin(), t.end() - 1);
    Expect("TovoBoardTable rows", body.size(), 19);
    Count flags, vendors, sv;
    std::set<std::uint32_t> devices, alts;
    std::set<Quad> quads;
    std::vector<const TovoBoardEntry*> maker_rows;
    for (const TovoBoardEntry& r : body) {
      for (std::uint16_t id : {r.vendor_id, r.device_id, r.subsystem_vendor_id, r.subsystem_id, r.alt_device_id}) {
        if (id == kTovoBoardTableEnd) Problem("TovoBoardTable: an end mark before the end row");
      }
      ++flags[r.flags];
      ++vendors[r.vendor_id];
      ++sv[r.subsystem_vendor_id];
      devices.insert(r.device_id);
      alts.insert(r.alt_device_id);
      if (!quads.insert(Ids(r)).second) Problem("TovoBoardTable: a repeated board");
      const Quad alt{r.vendor_id, r.alt_device_id, r.subsystem_vendor_id, r.subsystem_id};
      Expect("TovoBoardTable: a board that is no Tovo 10G row of the main table",
             main_rows_.contains({Ids(r), kFamilyHoxx | kClassTovo}));
      Expect("TovoBoardTable: a second device id that is no Tovo 10G row of the main table",
             main_rows_.contains({alt, kFamilyHoxx | kClassTovo}));
      Expect("TovoBoardTable: bit 8 in every row", (r.flags & kTovoBoardFlag8) != 0);
      Expect("TovoBoardTable: exactly one of bits 1 and 2",
             ((r.flags & kTovoBoardFlag1) != 0) != ((r.flags & kTovoBoardSfModeAllowed) != 0));
      if (r.vendor_id == kMakerVendorId) maker_rows.push_back(&r);
    }
    Expect("TovoBoardTable flags", flags, {{0x6A, 5}, {0x69, 2}, {0x0A, 6}, {0x09, 5}, {0x4A, 1}});
    Expect("TovoBoardTable vendors", vendors, {{kPelorinVendorId, 17}, {kMakerVendorId, 2}});
    Expect("TovoBoardTable subsystem vendors", sv, {{kTovoSubsystemVendorId, 16}, {kTovarSubsystemVendorId, 3}});
    Expect("TovoBoardTable device ids", devices.size(), 3);
    Expect("TovoBoardTable second device ids", alts.size(), 2);
    // The Tovar 10G boards whose partitioning depends on the firmware.
    std::set<std::uint32_t> subsystems;
    for (const TovoBoardEntry* r : maker_rows) {
      Expect("a maker row of TovoBoardTable is a Tovar board of the 10G set",
             r->subsystem_vendor_id == kTovarSubsystemVendorId && r->device_id == kTovarTenGigDeviceIds[0] &&
                 r->alt_device_id == kTovarTenGigDeviceIds[1]);
      subsystems.insert(r->subsystem_id);
    }
    Expect("the maker rows of TovoBoardTable carry the two subsystem ids of the 10G set",
           subsystems == std::set<std::uint32_t>(std::begin(kTovarTenGigSubsystemIds), std::end(kTovarTenGigSubsystemIds)));
  }

  // Boards that the adapter and port objects and the command modes name by role.
  void BoardRoles() {
    auto rows_of = [&](const std::function<bool(const AdapterModelEntry&)>& pick) {
      Rows out;
      for (const AdapterModelEntry& r : main_) {
        if (pick(r)) out.push_back(r);
      }
      return out;
    };
    auto has = [&](const Quad& q, std::uint64_t family) {
      return std::any_of(main_.begin(), main_.end(),
                         [&](const AdapterModelEntry& r) { return Ids(r) == q && (r.flags & family); });
    };
    // The Plover board: exactly four maker rows under Tovar with its subsystem id, one per device id.
    const Rows plover = rows_of([](const AdapterModelEntry& r) {
      return r.vendor_id == kMakerVendorId && r.subsystem_vendor_id == kTovarSubsystemVendorId &&
             r.subsystem_id == kPloverSubsystemId;
    });
    std::multiset<std::uint32_t> plover_devices;
    for (const AdapterModelEntry& r : plover) {
      plover_devices.insert(r.device_id);
      Expect("a Plover row is a Tovo Wkb board", r.flags == (kFamilyWkb | kClassTovo));
    }
    Expect("the Plover rows are one per device id",
           plover_devices == std::multiset<std::uint32_t>(std::begin(kPloverDeviceIds), std::end(kPloverDeviceIds)));
    Expect("the Plover subsystem id under another subsystem vendor id", !rows_of([](const AdapterModelEntry& r) {
                                                                            return r.subsystem_id == kPloverSubsystemId &&
                                                                                   r.subsystem_vendor_id != kTovarSubsystemVendorId;
                                                                          }).empty());
    // The Marsel Tansy Wkb boards: nine pairs over five Wkb device ids.
    std::set<std::uint32_t> tansy_devices;
    std::set<std::pair<std::uint32_t, std::uint32_t>> tansy_pairs;
    for (const DeviceSubsystem& p : kMarselTansyWkbBoards) {
      tansy_devices.insert(p.device_id);
      tansy_pairs.insert({p.device_id, p.subsystem_id});
      Expect("a Marsel Tansy board is a Wkb board of the maker",
             has({kMakerVendorId, p.device_id, kMakerVendorId, p.subsystem_id}, kFamilyWkb));
    }
    Expect("Marsel Tansy pairs and device ids", tansy_pairs.size() == 9 && tansy_devices.size() == 5);
    // The earlier maker's boards without iSCSI boot.
    Expect("the iSCSI-boot OEM is a further OEM", In(kOemSubsystemVendorIds, kIscsiBootOemSubsystemVendorId));
    Expect("the iSCSI-boot OEM's earlier-family boards", !rows_of([](const AdapterModelEntry& r) {
                                                           return r.vendor_id == kPelorinVendorId &&
                                                                  r.subsystem_vendor_id == kIscsiBootOemSubsystemVendorId &&
                                                                  (r.flags & (kFamilyHoxx | kFamilyKwxx));
                                                         }).empty());
    for (std::uint32_t ss : kIscsiBootBoardSubsystemIds) {
      Expect("an iSCSI-boot board of the earlier maker", !rows_of([ss](const AdapterModelEntry& r) {
                                                           return r.vendor_id == kPelorinVendorId &&
                                                                  r.subsystem_vendor_id == kPelorinVendorId &&
                                                                  r.subsystem_id == ss &&
                                                                  (r.flags & (kFamilyHoxx | kFamilyKwxx));
                                                         }).empty());
    }
    // The fixed OEM sells current-family boards of class 32.
    Expect("the fixed OEM is a further OEM", In(kOemSubsystemVendorIds, kFixedOemSubsystemVendorId));
    Expect("the fixed OEM's current-family boards", !rows_of([](const AdapterModelEntry& r) {
                                                      return r.subsystem_vendor_id == kFixedOemSubsystemVendorId &&
                                                             (r.flags & kClassOther) && (r.flags & kCurrentFamilyBits);
                                                    }).empty());
    // The maker's own Tzra boards, the four-port boards and the named boards.
    for (const SubsystemIds& b : kKolvanTzraBoards) {
      Expect("a Kolvan Tzra board is a 10G board of the maker",
             has({kMakerVendorId, kTzraDeviceId, b.subsystem_vendor_id, b.subsystem_id}, kFamilyHoxx));
    }
    for (const SubsystemIds& b : kQuadPortBoards) {
      Expect("a four-port board is a current-family board of the maker",
             !rows_of([&b](const AdapterModelEntry& r) {
                return r.vendor_id == kMakerVendorId && r.subsystem_vendor_id == b.subsystem_vendor_id &&
                       r.subsystem_id == b.subsystem_id && (r.flags & kCurrentFamilyBits);
              }).empty());
    }
    for (const Board& b : kBoards) {
      Expect(std::string("the named board ") + b.name + " is a main-table row",
             std::any_of(main_.begin(), main_.end(), [&b](const AdapterModelEntry& r) {
               return Ids(r) == Ids(b.ids) && std::strcmp(r.model_name, b.name) == 0;
             }));
    }
    // Chips named by role.
    for (std::uint32_t id : kFirstTenGigChipIds) Expect("a first 10G chip is a 10G chip", In(kTenGigChipNumbers, id));
    for (std::uint32_t id : kJvbDeviceIds) Expect("a Jvb chip is a 10G chip", In(kTenGigChipNumbers, id));
    Expect("the Kwaa chip is none of the managed chips",
           !In(kTenGigChipNumbers, kKwaaDeviceId) && !In(kGigabitChipNumbers, kKwaaDeviceId) &&
               ((kKwaaDeviceId >> 8) & 0xFF) != kLkaDeviceIdHighByte && ((kKwaaDeviceId >> 8) & 0xFF) != kLkpDeviceIdHighByte);
    for (std::uint32_t id : kTovarTenGigDeviceIds) Expect("a Tovar 10G device id is a 10G chip", In(kTenGigChipNumbers, id));
  }

  // The model texts, the 10GBase-T models and Ulm's boards: selections of the main table.
  void ModelTexts() {
    const std::vector<ModelTextBoard> texts = Body("ModelNameTable", d_.model_names);
    std::vector<Quad> want;
    for (const AdapterModelEntry& r : main_) {
      if (r.subsystem_id != 0) want.push_back(Ids(r));
    }
    std::vector<Quad> got;
    for (const ModelTextBoard& r : texts) {
      got.push_back(Ids(r));
      const char* text = r.name;
      if (text == nullptr || text[0] == '\0') Problem("ModelNameTable: a row without text");
    }
    Expect("ModelNameTable rows", texts.size(), 912);
    Expect("ModelNameTable is the main table without its rows of subsystem id 0", got == want);

    const std::vector<ModelTextBoard> ten_gbase_t = Body("TenGBaseTModelTable", d_.ten_gbase_t);
    std::vector<std::pair<Quad, std::string>> want_t, got_t;
    std::set<Quad> seen;
    for (const AdapterModelEntry& r : main_) {
      if (std::strstr(r.model_name, "10GBASE-T") != nullptr && seen.insert(Ids(r)).second) {
        want_t.push_back({Ids(r), r.model_name.c_str()});
      }
    }
    for (const ModelTextBoard& r : ten_gbase_t) got_t.push_back({Ids(r), r.name.c_str()});
    Expect("TenGBaseTModelTable is every 10GBASE-T model of the main table once", !got_t.empty() && got_t == want_t);

    std::vector<Quad> want_ulm, got_ulm;
    seen.clear();
    for (const AdapterModelEntry& r : main_) {
      if (r.vendor_id == kPelorinVendorId && r.subsystem_vendor_id == kPelorinVendorId &&
          std::strncmp(r.model_name, "Ulm ", 4) == 0 && seen.insert(Ids(r)).second) {
        want_ulm.push_back(Ids(r));
        Expect("an Ulm board on a chip of the earlier maker", (r.flags & (kFamilyHoxx | kFamilyKwxx)) != 0);
      }
    }
    for (const BoardIds& r : d_.ulm) got_ulm.push_back(Ids(r));
    IdsFit("UlmBoardTable", d_.ulm);
    Expect("UlmBoardTable rows", d_.ulm.size(), 21);
    Expect("UlmBoardTable is Ulm's boards under the earlier maker's subsystem vendor id", got_ulm == want_ulm);
  }

  const ModelDataSet& d_;
  Rows main_;
  std::set<FlaggedQuad> main_rows_;
  std::vector<std::string> problems_;
};

}  // namespace

std::vector<std::string> ModelDataProblems(const ModelDataSet& data) { return Checker(data).Run(); }

}  // namespace skelder::testing
