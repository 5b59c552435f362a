/*
 * Loads a material definition by reading at most 65536 bytes through ReadSmallFile, then handing
 * the text to ParseMaterialJson.
 */
#include "resultfile/material_file.h"

#include "resultfile/result_file.h"
#include "simulation/base/user_text.h"
#include "simulation/model/material_json.h"

namespace carrier {

MaterialDefinition ReadMaterialFile(const std::string& path) {
  return ParseMaterialJson(
      ReadSmallFile(path, UserText("carrier", "材料ファイルを開けませんでした。"), kMaxMaterialFileBytes), path);
}

}  // namespace carrier
