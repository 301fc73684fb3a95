#pragma once
// A node of the command tree. A leaf is one row of a command mode's table: a command word, an
// optional option word, a help description and handler functions that get the owning
// processor as context. Every node is a Serializer, so a command's handlers write their answer
// through the processor that built the row.

#include <cstdint>
#include <string>
#include <vector>

#include "cli/serializer.h"

namespace skelder::cli {

// Run, init, uninit, pre-check and help-listing handlers. The words are what the lookup left
// over (the command's parameters); the handler may change them.
using CmdRunHandler = std::uint32_t (*)(void* context, std::vector<std::string>& args);
// Prints the usage of the command with that id, so one usage function serves a whole table.
using CmdUsageHandler = std::uint32_t (*)(void* context, std::vector<std::string>& args, std::uint32_t commandId);

// Access flags: 0 always allowed; bit 0 allowed only in engineering mode; anything else never.
inline constexpr std::uint32_t kAccessEngineering = 1;

class CmdProcessor : public Serializer {
 public:
  // A table row.
  CmdProcessor(void* context, const std::string& name, const std::string& option,
               const std::string& description, bool hidden, std::uint32_t commandId,
               std::uint32_t accessFlags, CmdRunHandler run, CmdUsageHandler usage);
  // The base of a processor: no handlers.
  CmdProcessor(void* context, const std::string& name, const std::string& option,
               const std::string& description, bool hidden, std::uint32_t commandId,
               std::uint32_t accessFlags);
  // Every handler but the hide test.
  CmdProcessor(void* context, const std::string& name, const std::string& option,
               const std::string& description, bool hidden, std::uint32_t commandId,
               std::uint32_t accessFlags, CmdRunHandler init, CmdRunHandler uninit,
               CmdRunHandler preCheck, CmdRunHandler run, CmdUsageHandler usage,
               CmdRunHandler listCommands);
  // Every handler, with a hide test in place of the hidden field.
  CmdProcessor(void* context, const std::string& name, const std::string& option,
               const std::string& description, std::uint32_t commandId, std::uint32_t accessFlags,
               CmdRunHandler init, CmdRunHandler uninit, CmdRunHandler preCheck, CmdRunHandler run,
               CmdUsageHandler usage, CmdRunHandler listCommands, CmdRunHandler hideTest);
  ~CmdProcessor() override = default;

  CmdProcessor(const CmdProcessor&) = delete;
  CmdProcessor& operator=(const CmdProcessor&) = delete;

  virtual void* GetContext();
  virtual std::uint32_t Init(std::vector<std::string>& args);
  virtual std::uint32_t UnInit(std::vector<std::string>& args);
  // Non-zero refuses the node: it is skipped by the lookup and not executed.
  virtual std::uint32_t PreCheck(std::vector<std::string>& args);
  virtual int IsLeaf();
  virtual int IsHidden();
  virtual std::string GetName();
  virtual std::string GetOption();
  virtual std::uint32_t GetCmdId();
  virtual std::string GetDescription();
  virtual std::uint32_t GetAccessFlags();
  virtual std::uint32_t Usage(std::vector<std::string>& args, std::uint32_t commandId);
  virtual std::uint32_t Run(std::vector<std::string>& args);
  virtual std::uint32_t ListCommands(std::vector<std::string>& args);

 private:
  std::string mName;
  std::string mOption;
  std::string mDescription;
  bool mHidden;
  std::uint32_t mCommandId;
  std::uint32_t mAccessFlags;
  CmdRunHandler mInit = nullptr;
  CmdRunHandler mUnInit = nullptr;
  CmdRunHandler mPreCheck = nullptr;
  CmdRunHandler mRun = nullptr;
  CmdUsageHandler mUsage = nullptr;
  CmdRunHandler mListCommands = nullptr;
  CmdRunHandler mHideTest = nullptr;
  void* mContext;
};

}  // namespace skelder::cli
