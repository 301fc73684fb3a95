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

std::uint32_t Function::PciDevice() const { return adapter->device + number / 8; }

std::uint32_t Function::PciFunction() const { return number % 8; }

std::uint64_t Adapter::Bar0Of(const Function& fn) const { return bar0 + std::uint64_t{fn.number} * 0x01000000; }

Function* Host::FindInterface(std::string_view name) const {
  Function* last = last_interface_.load(std::memory_order_acquire);
  if (last != nullptr && last->interface == name) return last;
  auto it = by_interface.find(name);
  if (it == by_interface.end()) return nullptr;
  last_interface_.store(it->second, std::memory_order_release);
  return it->second;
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
  by_interface.clear();
  last_interface_.store(nullptr, std::memory_order_release);
  derived.reset();
  for (auto& a : adapters) {
    a->serial = next_serial.fetch_add(1, std::memory_order_relaxed);
    for (Port& p : a->ports) {
      p.adapter = a.get();
      for (Function& f : p.functions) {
        f.adapter = a.get();
        f.port = &p;
        functions.push_back(&f);
        if (!f.interface.empty()) by_interface.emplace(f.interface, &f);
      }
    }
  }
}

}  // namespace skelder::sim
