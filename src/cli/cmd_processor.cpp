#include "cli/cmd_processor.h"

#include "cli/cmd_status.h"

namespace skelder::cli {

CmdProcessor::CmdProcessor(void* context, const std::string& name, const std::string& option,
                           const std::string& description, bool hidden, std::uint32_t commandId,
                           std::uint32_t accessFlags, CmdRunHandler run, CmdUsageHandler usage)
    : CmdProcessor(context, name, option, description, hidden, commandId, accessFlags) {
  mRun = run;
  mUsage = usage;
}

CmdProcessor::CmdProcessor(void* context, const std::string& name, const std::string& option,
                           const std::string& description, bool hidden, std::uint32_t commandId,
                           std::uint32_t accessFlags)
    : mName(name),
      mOption(option),
      mDescription(description),
      mHidden(hidden),
      mCommandId(commandId),
      mAccessFlags(accessFlags),
      mContext(context) {}

CmdProcessor::CmdProcessor(void* context, const std::string& name, const std::string& option,
                           const std::string& description, bool hidden, std::uint32_t commandId,
                           std::uint32_t accessFlags, CmdRunHandler init, CmdRunHandler uninit,
                           CmdRunHandler preCheck, CmdRunHandler run, CmdUsageHandler usage,
                           CmdRunHandler listCommands)
    : CmdProcessor(context, name, option, description, hidden, commandId, accessFlags, run, usage) {
  mInit = init;
  mUnInit = uninit;
  mPreCheck = preCheck;
  mListCommands = listCommands;
}

CmdProcessor::CmdProcessor(void* context, const std::string& name, const std::string& option,
                           const std::string& description, std::uint32_t commandId,
                           std::uint32_t accessFlags, CmdRunHandler init, CmdRunHandler uninit,
                           CmdRunHandler preCheck, CmdRunHandler run, CmdUsageHandler usage,
                           CmdRunHandler listCommands, CmdRunHandler hideTest)
    : CmdProcessor(context, name, option, description, false, commandId, accessFlags, init, uninit,
                   preCheck, run, usage, listCommands) {
  mHideTest = hideTest;
}

void* CmdProcessor::GetContext() { return mContext; }

std::uint32_t CmdProcessor::Init(std::vector<std::string>& args) {
  return mInit != nullptr ? mInit(mContext, args) : kCmdSuccess;
}

std::uint32_t CmdProcessor::UnInit(std::vector<std::string>& args) {
  return mUnInit != nullptr ? mUnInit(mContext, args) : kCmdSuccess;
}

std::uint32_t CmdProcessor::PreCheck(std::vector<std::string>& args) {
  return mPreCheck != nullptr ? mPreCheck(mContext, args) : kCmdSuccess;
}

int CmdProcessor::IsLeaf() { return 1; }

int CmdProcessor::IsHidden() {
  if (mHideTest == nullptr) return mHidden ? 1 : 0;
  std::vector<std::string> none;
  return mHideTest(mContext, none) == 0 ? 1 : 0;
}

std::string CmdProcessor::GetName() { return mName; }

std::string CmdProcessor::GetOption() { return mOption; }

std::uint32_t CmdProcessor::GetCmdId() { return mCommandId; }

std::string CmdProcessor::GetDescription() { return mDescription; }

std::uint32_t CmdProcessor::GetAccessFlags() { return mAccessFlags; }

std::uint32_t CmdProcessor::Usage(std::vector<std::string>& args, std::uint32_t commandId) {
  return mUsage != nullptr ? mUsage(mContext, args, commandId) : kCmdSuccess;
}

std::uint32_t CmdProcessor::Run(std::vector<std::string>& args) {
  return mRun != nullptr ? mRun(mContext, args) : kCmdNoHandler;
}

std::uint32_t CmdProcessor::ListCommands(std::vector<std::string>& args) {
  return mListCommands != nullptr ? mListCommands(mContext, args) : kCmdNoHandler;
}

}  // namespace skelder::cli
