#pragma once
// A copy of the adapter-model tables and the rules the shipped data set keeps. Tests check the
// compiled tables with it, and copies of them with a fault put in.

#include <string>
#include <vector>

#include "platform/adapter_models.h"

namespace skelder::testing {

struct ModelDataSet {
  using Rows = std::vector<product::AdapterModelEntry>;
  Rows main, lka, lka_subset, ulm_hoxx, one_gig_port, tkmo, port_mode, port_config_name, wkb_lkp, no_one_gbps,
      no_ibft_boot;
  std::vector<product::TovoBoardEntry> tovo;
  std::vector<product::ModelTextBoard> model_names, ten_gbase_t;
  std::vector<product::BoardIds> ulm;
};

// The shipped tables, end rows included.
ModelDataSet ShippedModelData();

// The ten board lists with their names, for tests that treat them alike.
struct BoardList {
  const char* name;
  ModelDataSet::Rows ModelDataSet::*rows;
};
extern const BoardList kBoardLists[10];

// One line per rule the data set breaks; empty when it keeps them all.
std::vector<std::string> ModelDataProblems(const ModelDataSet& data);

}  // namespace skelder::testing
