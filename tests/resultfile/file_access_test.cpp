// What Open does with files that are not plain result files: pipes, devices,
// folders, sockets, huge files, files it may not read, a byte-order mark; and
// the file, line and cause every refusal names.
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "resultfile/file_faults.h"
#include "resultfile/result_commands.h"
#include "resultfile/result_file.h"
#include "simulation/base/errors.h"
#include "simulation/base/text_formats.h"
#include "tests/fakes.h"
#include "tests/resultfile/file_fakes.h"

namespace carrier {
namespace {

using testing::FakeFields;
using testing::ScratchFolder;
using testing::ScriptedChooser;
using testing::ScriptedPrompt;
using testing::WriteBytes;

const std::string kHeader = "2\r\n39\r\n0\r\n0\r\n0\r\n1e+16\r\n0\r\n0\r\n0\r\n";
const std::string kRecords = "10  1.1  4E6  0  \r\n\r\n11  1.2  5E6  0  \r\n\r\n12  1.3  6E6  0  \r\n\r\n";

// Flattens a refusal into one list, the sentence first and the details after it in the order the
// error holds them, so that a test can compare the whole message at once.
std::vector<std::string> DetailsOf(const std::string& path) {
  try {
    ReadResultFile(path);
  } catch (const CommandError& e) {
    std::vector<std::string> lines{e.what()};
    lines.insert(lines.end(), e.details().begin(), e.details().end());
    return lines;
  }
  // A file that was read gives a list that no expected refusal matches, so a missing refusal shows
  // up in the comparison.
  return {"opened"};
}

TEST(FileAccess, OnlyRegularFilesAreReadAndTheOthersSayWhatTheyAre) {
  ScratchFolder folder;
  const std::string fifo = folder.Path("pipe.dat");
  // A pipe without a writer: a plain blocking open for reading would wait here for ever.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
  // A pipe that a writer holds open, full of line ends, would be read for ever.
  const std::string busyFifo = folder.Path("busy.dat");
  ASSERT_EQ(::mkfifo(busyFifo.c_str(), 0644), 0);
  // Opening for reading and writing succeeds on Linux although no reader exists yet, and
  // O_NONBLOCK lets the loop below end: once the pipe is full, write returns -1 instead of
  // waiting.
  const int writer = ::open(busyFifo.c_str(), O_RDWR | O_NONBLOCK);
  ASSERT_GE(writer, 0);
  const std::string lineEnds(4096, '\n');
  while (::write(writer, lineEnds.data(), lineEnds.size()) > 0) {
  }
  const std::string socketPath = folder.Path("s.dat");
  const int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // Strictly less, because copy adds no terminator; the zero after the path comes from the empty
  // braces that cleared the address.
  ASSERT_LT(socketPath.size(), sizeof address.sun_path);
  socketPath.copy(address.sun_path, socketPath.size());
  ASSERT_EQ(::bind(sock, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
  ::mkdir(folder.Path("folder.dat").c_str(), 0755);

  const struct {
    std::string path;
    const char* kind;
  } cases[] = {
      {fifo, "名前付きパイプ (FIFO)"},         {busyFifo, "名前付きパイプ (FIFO)"}, {"/dev/zero", "キャラクタデバイス"},
      {"/dev/urandom", "キャラクタデバイス"},  {"/dev/null", "キャラクタデバイス"}, {socketPath, "ソケット"},
      {folder.Path("folder.dat"), "フォルダ"},
  };
  for (const auto& c : cases) {
    // The sentence quotes the path through Excerpt, which cuts at forty characters, while the file
    // detail keeps it whole.
    EXPECT_EQ(DetailsOf(c.path),
              (std::vector<std::string>{"'" + Excerpt(c.path) + "' を開けませんでした", "ファイル: " + c.path,
                                        "原因: " + std::string(c.kind) + "です。通常のファイルだけを扱えます。"}));
  }
  ::close(writer);
  ::close(sock);
}

TEST(FileAccess, FilesAboveTheCapAreRefusedBeforeTheyAreRead) {
  ScratchFolder folder;
  const std::string huge = folder.Path("huge.dat");
  WriteBytes(huge, kHeader);
  ASSERT_EQ(::truncate(huge.c_str(), 200 << 20), 0);  // sparse: no 200 MB written
  // 200 << 20 is 200 × 1048576 = 209715200, the size the cause names.
  EXPECT_EQ(DetailsOf(huge), (std::vector<std::string>{
                                 "'" + huge + "' を開けませんでした", "ファイル: " + huge,
                                 "原因: ファイルが大きすぎます（209715200 バイト。結果ファイルは 8 MiB までです）。"}));

  // At the cap a file is still read, to its last byte: white space between the
  // records fills it up.
  const std::string padding(kMaxResultFileBytes - kHeader.size() - kRecords.size(), ' ');
  // substr(17) starts at the line end behind record 0, so the padding lies between its last value
  // and that line end. The 17 bytes typed here replace the 17 cut off, and the total comes to
  // exactly the cap.
  const std::string atCap = kHeader + "10  1.1  4E6  0  " + padding + kRecords.substr(17);
  ASSERT_EQ(atCap.size(), kMaxResultFileBytes);
  WriteBytes(folder.Path("cap.dat"), atCap);
  EXPECT_EQ(ReadResultFile(folder.Path("cap.dat")).records.size(), 3u);
  // One byte more: 8 MiB is 8388608, so the cause names 8388609.
  WriteBytes(folder.Path("over.dat"), atCap + " ");
  EXPECT_EQ(DetailsOf(folder.Path("over.dat")).back(),
            "原因: ファイルが大きすぎます（8388609 バイト。結果ファイルは 8 MiB までです）。");
}

TEST(FileAccess, AFileThatMayNotBeReadSaysSo) {
  ScratchFolder folder;
  // mkdtemp makes the folder for its owner alone; without this another user would be stopped at
  // the folder and not by the mode of the file.
  folder.OpenToEveryone();
  const std::string path = folder.Path("secret.dat");
  WriteBytes(path, kHeader + kRecords);
  ASSERT_EQ(::chmod(path.c_str(), 0600), 0);
  const std::vector<std::string> expected = {"'" + path + "' を開けませんでした", "ファイル: " + path,
                                             "原因: 読み取る権限がありません。"};
  // The comparison is made inside the step, since a failed EXPECT in a forked child would not
  // reach this process; what comes back is the 0 or 1.
  EXPECT_EQ(testing::RunWithoutPrivileges([&] { return DetailsOf(path) == expected ? 0 : 1; }), 0);
}

// Every refusal of the content keeps its sentence and adds the file, the line
// where reading stopped, and the cause.
TEST(FileAccess, ContentRefusalsNameFileLineAndCause) {
  // Without line feeds this is a single header line. The CRs drop out of the quoted text, which
  // joins the pieces to 2390001e+1600010 and so on; at 27 characters it is quoted uncut.
  const std::string crOnly = "2\r39\r0\r0\r0\r1e+16\r0\r0\r0\r10  1  2  3  \r\r";
  const struct {
    const char* what;
    std::string bytes;
    std::string sentence;  // %s: the path
    int line;
    std::string cause;
  } cases[] = {
      {"empty file", "", "'' は浮動小数点数ではありません", 1, content_causes::kEmpty},
      {"a byte-order mark alone", "\xef\xbb\xbf", "'' は浮動小数点数ではありません", 1, content_causes::kEmpty},
      {"CR bytes only", std::string(5000, '\r'), "'' は浮動小数点数ではありません", 1, content_causes::kOnlyLineEnds},
      {"CR-only line ends", crOnly, "'2390001e+1600010  1  2  3  ' は浮動小数点数ではありません", 1,
       content_causes::kLoneCr},
      {"a byte 26 in the header",
       "2\r\n39\x1a"
       "0\r\n",
       "'' は浮動小数点数ではありません", 3, content_causes::kEndByte},
      {"a byte 26 at the start of a line", "2\r\n\x1a", "'' は浮動小数点数ではありません", 2, content_causes::kEndByte},
      {"ends in the header", "2\r\n39\r\n0\r\n", "'' は浮動小数点数ではありません", 4, content_causes::kEndsInHeader},
      {"count 1E400", "1E400\r\n" + kHeader.substr(3), "浮動小数点数のオーバーフロー", 1,
       content_causes::kTooLargeForDouble},
      {"header not a number", "2\r\n39\r\nx\r\n", "'x' は浮動小数点数ではありません", 3, content_causes::kNotANumber},
      {"a NUL in the header", std::string("2\r\n\0\r\n", 6), "'%s' の 2 行目は数値ではありません", 2,
       content_causes::kControlBytes},
      {"records end early", kHeader + kRecords.substr(0, 38), "'%s' は記録 2 の途中で終わっています", 12,
       content_causes::kRecordsEndEarly},
      {"a record value not a number", kHeader + "10  1.1  4E6  0  \r\n\r\n11  x  5E6  0",
       "'%s' の記録 1 に数値でない 'x' があります", 12, content_causes::kRecordNotANumber},
      {"count above 6999", "7000\r\n", "'%s' は件数が 7000 で、6999 を超えているため開けません", 1,
       content_causes::kCountTooLarge},
  };
  ScratchFolder folder;
  const std::string path = folder.Path("bad.dat");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    WriteBytes(path, c.bytes);
    std::string sentence = c.sentence;
    if (const std::size_t at = sentence.find("%s"); at != std::string::npos) sentence.replace(at, 2, path);
    EXPECT_EQ(DetailsOf(path), (std::vector<std::string>{sentence, "ファイル: " + path, "行: " + std::to_string(c.line),
                                                         "原因: " + c.cause}));
  }
}

TEST(FileAccess, ALeadingByteOrderMarkIsSkipped) {
  ScratchFolder folder;
  WriteBytes(folder.Path("plain.dat"), kHeader + kRecords);
  WriteBytes(folder.Path("bom.dat"), "\xef\xbb\xbf" + kHeader + kRecords);
  const ResultFileContent plain = ReadResultFile(folder.Path("plain.dat"));
  const ResultFileContent marked = ReadResultFile(folder.Path("bom.dat"));
  EXPECT_EQ(marked.count, plain.count);
  EXPECT_EQ(marked.parameters[0], 39);
  ASSERT_EQ(marked.records.size(), plain.records.size());
  EXPECT_EQ(marked.records[2].nT, 6e6);
  // Only at the very start: elsewhere it is not a number.
  WriteBytes(folder.Path("inside.dat"),
             "2\r\n\xef\xbb\xbf"
             "39\r\n");
  // The literal is split after the mark because a hex escape would take the 3 and the 9 as further
  // digits.
  EXPECT_EQ(DetailsOf(folder.Path("inside.dat"))[0],
            "'\xef\xbb\xbf"
            "39' は浮動小数点数ではありません");
}

// The window's own sentences stay as they stood; quoted input is cut.
TEST(Excerpts, QuotedInputIsCutToFortyCharacters) {
  EXPECT_EQ(Excerpt(std::string(40, 'a')), std::string(40, 'a'));
  EXPECT_EQ(Excerpt(std::string(41, 'a')), std::string(40, 'a') + "…");
  // Forty characters, not bytes: no character is split.
  std::string kana;
  for (int i = 0; i < 50; ++i) kana += "あ";
  // あ takes three bytes in UTF-8, so forty characters are 120 bytes.
  EXPECT_EQ(Excerpt(kana), kana.substr(0, std::size_t{40} * 3) + "…");
  // The length 4 keeps the NUL in the string; each control byte comes out as a question mark.
  EXPECT_EQ(Excerpt(std::string("a\0b\x1b", 4)), "a?b?");
  EXPECT_EQ(Excerpt("\xe3\x81"), "\xe3\x81");  // a broken sequence passes byte by byte
  EXPECT_EQ(ConversionError(std::string(5000, '\r')).what(),
            "'" + std::string(40, '?') + "…' は浮動小数点数ではありません");
  EXPECT_EQ(OneLineMessage(ConversionError("x")), "'x' は浮動小数点数ではありません.");
  ResultFileError error("'a.dat' を開けませんでした");
  error.AddDetail("ファイル", "a\nb.dat");
  error.AddDetail("原因", "x");
  // The one-line form sets the details in brackets and turns the line feed inside the file name
  // into a space; the full form below gives each detail its own line and keeps that line feed.
  EXPECT_EQ(OneLineMessage(error), "'a.dat' を開けませんでした. (ファイル: a b.dat; 原因: x)");
  EXPECT_EQ(FullMessage(error), "'a.dat' を開けませんでした.\nファイル: a\nb.dat\n原因: x");
}

}  // namespace
}  // namespace carrier
