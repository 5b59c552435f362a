#pragma once
// Reading an analysis file's JSON into an Analysis: every value checked, a
// refusal naming its key.
#include "resultfile/analysis_file.h"
#include "simulation/base/checked_json.h"

namespace carrier {

Analysis ReadAnalysisJson(const JsonNode& root);

}  // namespace carrier
