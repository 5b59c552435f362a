#pragma once
// A user's material file (JSON, see simulation/model/material_json.h), read with the
// same care as a result file: never a FIFO or device, never a huge file.
#include <cstdint>
#include <string>

#include "simulation/model/model_choice.h"

namespace carrier {

constexpr std::uint64_t kMaxMaterialFileBytes = 64u << 10;

MaterialDefinition ReadMaterialFile(const std::string& path);

}  // namespace carrier
