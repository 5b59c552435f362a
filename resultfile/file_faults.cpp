/*
 * Turns a fault found while reading or writing a file into a sentence for the user, or into the
 * nearest errno. CauseOf picks the wording by the fault's kind and passes plain errno faults on to
 * CauseOfErrno, which also takes a bare errno. Which members of the fault count depends on its
 * kind, so the code that fills it has to set the matching ones. Nothing here reads the global
 * errno.
 */
#include "resultfile/file_faults.h"
#include "simulation/base/user_text.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>

namespace carrier {

// Meant for modes already known not to be regular: a regular file's mode would also fall through
// to the last wording.
std::string KindOfFile(mode_t mode) {
  if (S_ISDIR(mode)) return UserText("carrier", "フォルダ");
  if (S_ISFIFO(mode)) return UserText("carrier", "名前付きパイプ (FIFO)");
  if (S_ISCHR(mode)) return UserText("carrier", "キャラクタデバイス");
  if (S_ISBLK(mode)) return UserText("carrier", "ブロックデバイス");
  if (S_ISSOCK(mode)) return UserText("carrier", "ソケット");
  return UserText("carrier", "通常のファイルでないもの");
}

std::string CauseOfErrno(int errnum, FileAccess access) {
  // The same errno can mean different things by direction: ENOENT is a missing file when reading,
  // but a missing destination folder when writing.
  const bool reading = access == FileAccess::Read;
  switch (errnum) {
    case EACCES:
    case EPERM:
      return reading ? UserText("carrier", "読み取る権限がありません。")
                     : UserText("carrier", "書き込む権限がありません。");
    case ENOENT:
      return reading ? UserText("carrier", "ファイルがありません。")
                     : UserText("carrier", "保存先のフォルダがありません。");
    case ENOTDIR:
      return reading ? UserText("carrier", "ファイルがありません（途中にフォルダでない名前があります）。")
                     : UserText("carrier", "保存先のフォルダがありません。");
    case EISDIR:
      return UserText("carrier", "同じ名前のフォルダがあります。");
    case ENOSPC:
    case EDQUOT:
      return UserText("carrier", "ディスクの空きが足りません。");
    case EFBIG:
      return UserText("carrier", "ファイルの大きさの上限を超えました。");
    case EROFS:
      return UserText("carrier", "読み取り専用の場所です。");
    case ENAMETOOLONG:
      return UserText("carrier", "ファイル名が長すぎます。");
    case ELOOP:
      return UserText("carrier", "シンボリックリンクが多すぎます（循環しているかもしれません）。");
    case EIO:
      return UserText("carrier", "装置の読み書きでエラーが起きました。");
    case EMFILE:
    case ENFILE:
      return UserText("carrier", "開いているファイルが多すぎます。");
    case ETXTBSY:
    case EBUSY:
      return UserText("carrier", "ファイルが使用中です。");
    default:
      // Codes without a wording of their own show the system's text in parentheses.
      return std::string("(") + std::strerror(errnum) + ")";
  }
}

int SystemErrorOf(const FileFault& fault) {
  switch (fault.kind) {
    case FileFault::Kind::Errno:
    case FileFault::Kind::FolderNotWritable:
      return fault.errnum;
    case FileFault::Kind::WriteProtected:
      return EACCES;
    case FileFault::Kind::NotRegular:
      // Of the kinds that are not regular, a folder alone has a fitting errno here; a FIFO or a
      // device gives 0, so 0 does not mean that there was no fault.
      return S_ISDIR(fault.mode) ? EISDIR : 0;
    case FileFault::Kind::TooLarge:
      break;
  }
  return 0;
}

std::string CauseOf(const FileFault& fault, FileAccess access) {
  switch (fault.kind) {
    case FileFault::Kind::Errno:
      return CauseOfErrno(fault.errnum, access);
    case FileFault::Kind::NotRegular:
      return Filled(UserText("carrier", "%1です。通常のファイルだけを扱えます。"), {KindOfFile(fault.mode)});
    case FileFault::Kind::TooLarge:
      // A limit that is a whole number of MiB is shown as such: 8388608 gives "8 MiB", while
      // 1572864 gives "1536 KiB". The KiB shift drops any remainder. limitOf holds source text and
      // is translated here, not where the fault is filled.
      return Filled(UserText("carrier", "ファイルが大きすぎます（%1 バイト。%2は %3 までです）。"),
                    {std::to_string(fault.size), UserText("carrier", fault.limitOf),
                     fault.limit % (1u << 20) == 0 ? std::to_string(fault.limit >> 20) + " MiB"
                                                   : std::to_string(fault.limit >> 10) + " KiB"});
    case FileFault::Kind::WriteProtected:
      return UserText("carrier", "ファイルが書き込み禁止になっています。");
    case FileFault::Kind::FolderNotWritable:
      return Filled(UserText("carrier",
                             "保存先のフォルダ %1 "
                             "に書き込めません。ファイルは新しいファイルを書き終えてから置き換えるため、フォルダへの書"
                             "き込みが必要です。"),
                    {fault.folder});
  }
  // Reached just for a kind that matches no case; a new Kind needs a case above, or its cause
  // comes out empty.
  return std::string();
}

}  // namespace carrier
