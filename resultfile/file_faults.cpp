#include "resultfile/file_faults.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>

namespace carrier {

std::string KindOfFile(mode_t mode) {
  if (S_ISDIR(mode)) return "フォルダ";
  if (S_ISFIFO(mode)) return "名前付きパイプ (FIFO)";
  if (S_ISCHR(mode)) return "キャラクタデバイス";
  if (S_ISBLK(mode)) return "ブロックデバイス";
  if (S_ISSOCK(mode)) return "ソケット";
  return "通常のファイルでないもの";
}

std::string CauseOfErrno(int errnum, FileAccess access) {
  const bool reading = access == FileAccess::Read;
  switch (errnum) {
    case EACCES:
    case EPERM:
      return reading ? "読み取る権限がありません。" : "書き込む権限がありません。";
    case ENOENT:
      return reading ? "ファイルがありません。" : "保存先のフォルダがありません。";
    case ENOTDIR:
      return reading ? "ファイルがありません（途中にフォルダでない名前があります）。"
                     : "保存先のフォルダがありません。";
    case EISDIR:
      return "同じ名前のフォルダがあります。";
    case ENOSPC:
    case EDQUOT:
      return "ディスクの空きが足りません。";
    case EFBIG:
      return "ファイルの大きさの上限を超えました。";
    case EROFS:
      return "読み取り専用の場所です。";
    case ENAMETOOLONG:
      return "ファイル名が長すぎます。";
    case ELOOP:
      return "シンボリックリンクが多すぎます（循環しているかもしれません）。";
    case EIO:
      return "装置の読み書きでエラーが起きました。";
    case EMFILE:
    case ENFILE:
      return "開いているファイルが多すぎます。";
    case ETXTBSY:
    case EBUSY:
      return "ファイルが使用中です。";
    default:
      return std::string("(") + std::strerror(errnum) + ")";
  }
}

std::string CauseOf(const FileFault& fault, FileAccess access) {
  switch (fault.kind) {
    case FileFault::Kind::Errno:
      return CauseOfErrno(fault.errnum, access);
    case FileFault::Kind::NotRegular:
      return KindOfFile(fault.mode) + "です。通常のファイルだけを扱えます。";
    case FileFault::Kind::TooLarge:
      return "ファイルが大きすぎます（" + std::to_string(fault.size) + " バイト。" + fault.limitOf + "は " +
             (fault.limit % (1u << 20) == 0 ? std::to_string(fault.limit >> 20) + " MiB"
                                            : std::to_string(fault.limit >> 10) + " KiB") +
             " までです）。";
    case FileFault::Kind::WriteProtected:
      return "ファイルが書き込み禁止になっています。";
    case FileFault::Kind::FolderNotWritable:
      return "保存先のフォルダに書き込めません。";
  }
  return std::string();
}

}  // namespace carrier
