#include "resultfile/material_file.h"

#include "resultfile/result_file.h"
#include "simulation/material_json.h"
#include "simulation/user_text.h"

namespace carrier {

MaterialDefinition ReadMaterialFile(const std::string& path) {
  return ParseMaterialJson(
      ReadSmallFile(path, UserText("carrier", "材料ファイルを開けませんでした。"), kMaxMaterialFileBytes), path);
}

}  // namespace carrier
