#include "csv_export.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "atomic_write.h"
#include "conventions.h"

namespace carrier {

std::string ResultTableCsv(const SimulationState& s) {
  const int rows = std::clamp(s.recordCount, 0, kTableCapacity);
  std::string text = std::string(kCsvHeader) + "\n";
  text.reserve(text.size() + static_cast<std::size_t>(rows) * 72);
  for (int i = 0; i < rows; ++i) {
    const ResultRecord& r = s.resultTable[static_cast<std::size_t>(i)];
    text += FormatGeneral(r.T, '.');
    text += ',';
    text += FormatGeneral(r.EF, '.');
    text += ',';
    text += FormatGeneral(r.nT, '.');
    text += ',';
    text += FormatGeneral(r.pT, '.');
    text += '\n';
  }
  return text;
}

bool WriteResultTableCsv(const SimulationState& s, const std::string& path) {
  return WriteFileAtomically(path, ResultTableCsv(s));
}

std::string WriteFailureReason(int errnum) {
  switch (errnum) {
    case EACCES:
    case EPERM:
      return "書き込む権限がありません。";
    case ENOENT:
    case ENOTDIR:
      return "保存先のフォルダがありません。";
    case EISDIR:
      return "同じ名前のフォルダがあります。";
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return "ディスクの空きが足りません。";
    case EROFS:
      return "読み取り専用の場所です。";
    case ENAMETOOLONG:
      return "ファイル名が長すぎます。";
    default:
      return std::string("(") + std::strerror(errnum) + ")";
  }
}

}  // namespace carrier
