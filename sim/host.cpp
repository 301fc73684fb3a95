#include "sim/host.h"

#include <atomic>

namespace skelder::sim {

const char* FamilyName(Family family) {
  switch (family) {
    case Family::kCurrent: return "current";
    case Family::kTenGig: return "10g";
    case Family::kGigabit: return "gigabit";
    case Family::kOther: return "other";
  }
  return "other";
}

const std::shared_ptr<const DriverInfo>& DriverInfo::None() {
  static const std::shared_ptr<const DriverInfo> none = std::make_shared<const DriverInfo>();
  return none;
}

std::uint32_t Function::PciDevice() const { return adapter->device + number / 8; }

std::uint32_t Function::PciFunction() const { return number % 8; }

std::uint64_t Adapter::Bar0Of(const Function& fn) const { return bar0 + std::uint64_t{fn.number} * 0x01000000; }

std::uint32_t Host::NameHash(std::string_view name) {
  std::uint32_t h = 2166136261u;  // FNV-1a
  for (char c : name) h = (h ^ static_cast<unsigned char>(c)) * 16777619u;
  return h;
}

Function* Host::FindInterface(std::string_view name) const {
  Function* last = last_interface_.load(std::memory_order_acquire);
  if (last != nullptr && last->interface == name) return last;
  Function* found = nullptr;
  if (!name.empty() && !interface_slots_.empty()) {
    const std::uint32_t hash = NameHash(name);
    const std::size_t mask = interface_slots_.size() - 1;
    for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
      const InterfaceSlot& slot = interface_slots_[i];
      if (slot.place == 0) break;
      if (slot.hash == hash && functions[slot.place - 1]->interface == name) {
        found = functions[slot.place - 1];
        break;
      }
    }
  }
  if (found != nullptr) last_interface_.store(found, std::memory_order_release);
  return found;
}

// The first function of a name keeps it.
void Host::AddInterface(std::uint32_t index) {
  const std::string& name = functions[index]->interface;
  const std::uint32_t hash = NameHash(name);
  const std::size_t mask = interface_slots_.size() - 1;
  for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
    InterfaceSlot& slot = interface_slots_[i];
    if (slot.place == 0) {
      slot.hash = hash;
      slot.place = index + 1;
      return;
    }
    if (slot.hash == hash && functions[slot.place - 1]->interface == name) return;
  }
}

Adapter* Host::FindAdapter(const std::string& name) const {
  for (const auto& a : adapters) {
    if (a->name == name) return a.get();
  }
  return nullptr;
}

void Host::Index() {
  static std::atomic<std::uint64_t> next_serial{1};
  functions.clear();
  interface_slots_.clear();
  last_interface_.store(nullptr, std::memory_order_release);
  derived.reset();
  std::size_t count = 0;
  for (const auto& a : adapters) {
    for (const Port& p : a->ports) count += p.functions.size();
  }
  functions.reserve(count);
  for (auto& a : adapters) {
    a->serial = next_serial.fetch_add(1, std::memory_order_relaxed);
    for (Port& p : a->ports) {
      p.adapter = a.get();
      for (Function& f : p.functions) {
        f.adapter = a.get();
        f.port = &p;
        functions.push_back(&f);
      }
    }
  }
  std::size_t slots = 16;
  while (slots < 2 * functions.size()) slots *= 2;
  interface_slots_.assign(slots, InterfaceSlot{});
  for (std::size_t i = 0; i < functions.size(); ++i) {
    if (!functions[i]->interface.empty()) AddInterface(static_cast<std::uint32_t>(i));
  }
}

}  // namespace skelder::sim
