#pragma once
// What the two command bodies of the `mode` sub-mode share: their trace prefix and the one
// "ConfigurationMode" structure every answer is.

#include <cstdint>

#include "cli/modes/kit/answer_writer.h"
#include "cli/serializer.h"

namespace skelder::cli {

inline constexpr const char* kModeOwner = "AdapterModeCmdsProcessor";

// The answer: the fields in one "ConfigurationMode" structure, each traced under `owner`.
void WriteModeAnswer(Serializer& out, std::uint32_t outputMode, const kit::FieldList& fields, const char* owner);

}  // namespace skelder::cli
