#pragma once
// Why a file could not be read or written, in the user's words (Japanese). Every
// cause the program names, from errno or from what it found, is worded here.
#include <sys/types.h>

#include <cstdint>
#include <string>

#include "simulation/base/user_text.h"

namespace carrier {

// The largest file Open reads. A full result file is about 0.3 MB; anything far
// larger is not one, and is refused before it is read.
constexpr std::uint64_t kMaxResultFileBytes = 8u << 20;

enum class FileAccess { Read, Write };

struct FileFault {
  enum class Kind {
    Errno,              // errnum says why
    NotRegular,         // mode says what it is instead
    TooLarge,           // size bytes, above kMaxResultFileBytes
    WriteProtected,     // the target's mode bits grant no write permission
    FolderNotWritable,  // folder says which; errnum why
  };
  Kind kind = Kind::Errno;
  int errnum = 0;
  mode_t mode = 0;
  std::uint64_t size = 0;
  // For TooLarge: the limit, and what kind of file it is the limit of.
  std::uint64_t limit = kMaxResultFileBytes;
  const char* limitOf = UserTextSource("carrier", "結果ファイル");
  std::string folder = std::string();  // FolderNotWritable: which
};

// One sentence that ends with "。".
std::string CauseOf(const FileFault& fault, FileAccess access);

// The errno a fault amounts to (EACCES for a write-protected file, EISDIR for a
// folder), 0 where none says it (a FIFO, a file too large).
int SystemErrorOf(const FileFault& fault);

// The cause of an errno alone.
std::string CauseOfErrno(int errnum, FileAccess access);

// "名前付きパイプ (FIFO)" and the like, for a file that is not a regular one.
std::string KindOfFile(mode_t mode);

// Why a write failed, in words for the user, from errno.
inline std::string WriteFailureReason(int errnum) { return CauseOfErrno(errnum, FileAccess::Write); }

// What the result-file reader found wrong with the content (sources of UserText).
namespace content_causes {
inline constexpr const char* kEmpty = UserTextSource("carrier", "ファイルが空です。");
inline constexpr const char* kOnlyLineEnds =
    UserTextSource("carrier", "ファイルには改行 (CR) のほかに何もありません。");
inline constexpr const char* kEndsInHeader =
    UserTextSource("carrier", "9 行の見出し（件数と 8 つのパラメータ）がそろう前にファイルが終わっています。");
inline constexpr const char* kEndByte = UserTextSource("carrier", "バイト 26（EOF 記号）で読み込みが終わっています。");
inline constexpr const char* kLoneCr = UserTextSource(
    "carrier", "改行が CR だけで書かれているため、行に分かれていません（CR LF か LF の改行が必要です）。");
inline constexpr const char* kNotANumber = UserTextSource("carrier", "数値として読めない行です。");
inline constexpr const char* kControlBytes =
    UserTextSource("carrier", "文字以外のバイト（制御文字）を含んでいます。結果ファイルではないようです。");
inline constexpr const char* kLineTooLong = UserTextSource("carrier", "行が長すぎます。結果ファイルではないようです。");
inline constexpr const char* kTooLargeForDouble =
    UserTextSource("carrier", "値が倍精度の浮動小数点数で表せる範囲を超えています。");
inline constexpr const char* kCountTooLarge =
    UserTextSource("carrier", "結果ファイルの記録は 7000 件（件数 6999）までです。");
inline constexpr const char* kCountUnusable = UserTextSource("carrier", "件数として扱えない大きさの負の値です。");
inline constexpr const char* kRecordsEndEarly =
    UserTextSource("carrier", "件数の行が示す数の記録がそろう前にファイルが終わっています。");
inline constexpr const char* kRecordNotANumber =
    UserTextSource("carrier", "記録には数値（例: 300  0.875  1E16  2.5E-5）だけが書けます。");
}  // namespace content_causes

}  // namespace carrier
