#pragma once
// The root of the command tree, one per process. Its init takes the host object and creates the
// five top-level command modes; its table holds the built-in commands (q, log, version, help and
// four hidden help aliases) and then those modes. Its run dispatches the words of a one-shot
// call or runs the interactive prompt.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "cli/multiple_cmds_processor.h"

namespace skelder::cli {

class MainCmdsProcessor : public MultipleCmdsProcessor {
 public:
  static MainCmdsProcessor* GetInstance();
  static void DestroyInstance();

  ~MainCmdsProcessor() override;

  std::uint32_t Init(std::vector<std::string>& args) override;
  std::uint32_t UnInit(std::vector<std::string>& args) override;
  std::uint32_t Usage(std::vector<std::string>& args, std::uint32_t commandId) override;
  std::uint32_t Run(std::vector<std::string>& args) override;

 protected:
  void FillCommands() override;

 private:
  MainCmdsProcessor();

  static std::uint32_t CmdQuit(void* context, std::vector<std::string>& args);
  static std::uint32_t CmdLog(void* context, std::vector<std::string>& args);
  static std::uint32_t CmdVersion(void* context, std::vector<std::string>& args);
  static std::uint32_t CmdHelp(void* context, std::vector<std::string>& args);
  static std::uint32_t RootUsage(void* context, std::vector<std::string>& args, std::uint32_t commandId);

  // adapter, port, nic, fcoe, iscsi: present from Init to UnInit.
  std::vector<std::unique_ptr<MultipleCmdsProcessor>> mModes;
};

// 1 when the text is empty or holds decimal digits only, else 0.
int IsAllDigits(const std::string& text);

}  // namespace skelder::cli
