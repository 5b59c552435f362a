// The batch programs speak the language of the locale's message variables:
// Japanese where they name ja, English otherwise, as setlocale would pick them.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cctype>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "tests/resultfile/file_fakes.h"

namespace carrier {
namespace {

// Runs carrier-sweep and carrier-fit as separate programs and checks the language and layout of
// what they print. MessageLanguage starts both with a controlled set of locale variables, provokes
// errors and a warning, and compares the wording with the language each LocaleCase expects. The
// Help and Version tests below need no such table: they set LC_ALL themselves or leave the locale
// alone, save the output in a scratch folder and examine it. OptionsNamed reduces a help text to
// its option names, so that two languages can be compared without comparing sentences.
struct LocaleCase {
  const char* name;
  const char* environment;  // assignments after every locale variable is unset
  bool japanese;
};

class MessageLanguage : public ::testing::TestWithParam<LocaleCase> {
 protected:
  std::string Run(const std::string& program, const std::string& arguments) {
    // env first removes the inherited variables, so the machine's own locale cannot decide the
    // outcome, and then applies the case's assignments. Both streams go to one file, because
    // --check answers on standard output while option errors go to standard error.
    const std::string command = std::string("env -u LC_ALL -u LC_MESSAGES -u LANG ") + GetParam().environment + " '" +
                                program + "' " + arguments + " >'" + folder.Path("err.txt") + "' 2>&1";
    const int status = std::system(command.c_str());
    // Every call made through Run is meant to fail, so a status of 0 is itself an error.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) != 0) << command;
    return testing::ReadBytes(folder.Path("err.txt"));
  }
  testing::ScratchFolder folder;
};

TEST_P(MessageLanguage, BothProgramsFollowTheLocale) {
  const std::string missing = folder.Path("missing.dat");
  const std::string sweep = Run(CARRIER_SWEEP_PATH, "--check '" + missing + "'");
  const std::string fit = Run(CARRIER_FIT_PATH, "'" + missing + "'");
  if (GetParam().japanese) {
    EXPECT_NE(sweep.find("を開けませんでした. (ファイル: " + missing + "; 原因: ファイルがありません。)"),
              std::string::npos)
        << sweep;
    EXPECT_NE(fit.find("測定データを開けませんでした。 (ファイル: "), std::string::npos) << fit;
  } else {
    EXPECT_NE(sweep.find("could not be opened. (File: " + missing + "; Cause: The file does not exist.)"),
              std::string::npos)
        << sweep;
    EXPECT_NE(fit.find("The measured data could not be opened. (File: "), std::string::npos) << fit;
  }
  // The option slips and the model's warnings in the same language.
  const std::string slip = Run(CARRIER_SWEEP_PATH, "--Nd1 x -o '" + folder.Path("x.dat") + "'");
  const std::string unknown = Run(CARRIER_FIT_PATH, "'" + missing + "' --bogus");
  // Warned, then unable to write where no folder is: the warning comes first.
  const std::string warned =
      Run(CARRIER_SWEEP_PATH, "--Nd1 1e20 --Ed1 5 --Te 20 -o '" + folder.Path("none/x.dat") + "'");
  const bool japanese = GetParam().japanese;
  EXPECT_EQ(slip,
            japanese ? "carrier-sweep: --Nd1 'x': 数ではありません\n" : "carrier-sweep: --Nd1 'x': not a number\n");
  EXPECT_EQ(unknown, japanese ? "carrier-fit: 知らないオプション '--bogus' です (--help を見てください)\n"
                              : "carrier-fit: unknown option '--bogus' (see --help)\n");
  // rfind with position 0 matches only at the very start, so the warning has to come before the
  // message about the failed write.
  EXPECT_EQ(warned.rfind(japanese ? "注意: Nd1 = 1E+20 cm^-3 が Mott 密度" : "warning: Nd1 = 1E+20 cm^-3 is above", 0),
            0u)
      << warned;
  // A sentence ends once, in either script.
  for (const std::string& text : {sweep, fit}) {
    EXPECT_EQ(text.find("。."), std::string::npos) << text;
    EXPECT_EQ(text.find(".."), std::string::npos) << text;
  }
}

// The cases follow the POSIX order: LC_ALL, then LC_MESSAGES, then LANG, with an empty variable
// treated as unset. So "LC_ALL= LANG=ja_JP.UTF-8" is Japanese, while LC_ALL=en_GB.UTF-8 beats a
// Japanese LANG. jv_ID shows that a first letter j is not enough. The lambda turns each name into
// the test's suffix, so names must be unique and plain letters or digits.
INSTANTIATE_TEST_SUITE_P(
    Locales, MessageLanguage,
    ::testing::Values(LocaleCase{"LcAllJapanese", "LC_ALL=ja_JP.UTF-8", true},
                      LocaleCase{"LangJapanese", "LANG=ja_JP.UTF-8", true}, LocaleCase{"BareJa", "LANG=ja", true},
                      LocaleCase{"MessagesOverLang", "LC_MESSAGES=ja_JP.UTF-8 LANG=en_US.UTF-8", true},
                      LocaleCase{"EmptyLcAllIgnored", "LC_ALL= LANG=ja_JP.UTF-8", true},
                      LocaleCase{"LcAllOverLang", "LC_ALL=en_GB.UTF-8 LANG=ja_JP.UTF-8", false},
                      LocaleCase{"English", "LANG=en_US.UTF-8", false}, LocaleCase{"C", "LC_ALL=C", false},
                      LocaleCase{"Unset", "", false}, LocaleCase{"NotJapanese", "LANG=jv_ID.UTF-8", false}),
    [](const ::testing::TestParamInfo<LocaleCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace carrier

namespace carrier {
namespace {

// The English help is English, fits an 80-column terminal, and its paragraphs
// are filled (no line broken short in mid-sentence).
TEST(Help, EnglishHelpReadsWhole) {
  testing::ScratchFolder folder;
  for (const std::string program : {"carrier-sweep", "carrier-fit"}) {
    const std::string path = program == "carrier-sweep" ? CARRIER_SWEEP_PATH : CARRIER_FIT_PATH;
    ASSERT_EQ(std::system(("LC_ALL=C '" + path + "' --help >'" + folder.Path("help.txt") + "'").c_str()), 0);
    const std::string help = testing::ReadBytes(folder.Path("help.txt"));
    std::vector<std::string> lines;
    // Collects the lines without their line feeds; text after the last line feed would not be
    // seen.
    for (std::size_t at = 0, end; (end = help.find('\n', at)) != std::string::npos; at = end + 1)
      lines.push_back(help.substr(at, end - at));
    for (std::size_t i = 0; i < lines.size(); ++i) {
      const std::string& line = lines[i];
      EXPECT_LE(line.size(), 79u) << program << ": " << line;
      // Pure ASCII makes bytes equal columns, which the width check above depends on.
      for (unsigned char c : line) EXPECT_LT(c, 0x80) << program << ": " << line;
      // A line of prose followed by more of the same paragraph runs near the width.
      const bool prose = !line.empty() && line[0] != ' ';
      const bool continued = i + 1 < lines.size() && !lines[i + 1].empty() && lines[i + 1][0] != ' ';
      // The last line of a paragraph may be short, so only a line followed by more prose must
      // reach 50 characters. Indented lines and the usage line are exempt.
      if (prose && continued && line.rfind("Usage:", 0) != 0) {
        EXPECT_GE(line.size(), 50u) << program << ": broken short: " << line;
      }
    }
  }
}

// The options a help text names: every "--word" in it.
std::set<std::string> OptionsNamed(const std::string& help) {
  std::set<std::string> names;
  for (std::size_t at = help.find("--"); at != std::string::npos; at = help.find("--", at + 2)) {
    std::size_t end = at + 2;
    // The underscore is needed for names such as --muL_p. The cast matters because the Japanese
    // help has bytes above 0x7F, which may be negative as char and are not valid for isalnum.
    while (end < help.size() &&
           (std::isalnum(static_cast<unsigned char>(help[end])) || help[end] == '-' || help[end] == '_'))
      ++end;
    // A bare "--" with no name after it is not an option.
    if (end > at + 2) names.insert(help.substr(at, end - at));
  }
  return names;
}

// In a Japanese locale the help is Japanese, names every option the English one
// does, and fits 79 columns (a Japanese character taking two).
TEST(Help, JapaneseHelpNamesWhatTheEnglishDoes) {
  testing::ScratchFolder folder;
  for (const std::string program : {"carrier-sweep", "carrier-fit"}) {
    const std::string path = program == "carrier-sweep" ? CARRIER_SWEEP_PATH : CARRIER_FIT_PATH;
    // Index 0 holds the English text and index 1 the Japanese.
    std::string help[2];
    for (int japanese = 0; japanese < 2; ++japanese) {
      std::string command = japanese ? "LC_ALL=ja_JP.UTF-8 '" : "LC_ALL=C '";
      command += path + "' --help >'" + folder.Path("help.txt") + "'";
      ASSERT_EQ(std::system(command.c_str()), 0);
      help[japanese] = testing::ReadBytes(folder.Path("help.txt"));
    }
    EXPECT_EQ(help[1].rfind("使い方: " + program, 0), 0u) << help[1];
    EXPECT_EQ(OptionsNamed(help[1]), OptionsNamed(help[0])) << program;
    for (std::size_t at = 0, end; (end = help[1].find('\n', at)) != std::string::npos; at = end + 1) {
      std::size_t columns = 0;
      for (std::size_t i = at; i < end; ++i) {
        const auto c = static_cast<unsigned char>(help[1][i]);
        // Counts columns from UTF-8 lead bytes: ASCII 1, a two-byte character 1, a longer one 2,
        // continuation bytes 0. "使い方" is nine bytes and gives 2 + 2 + 2 = 6 columns.
        columns += c < 0x80 ? 1 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
      }
      EXPECT_LE(columns, 79u) << program << ": " << help[1].substr(at, end - at);
    }
  }
}

TEST(Version, BothProgramsSayTheirsAndEndWell) {
  testing::ScratchFolder folder;
  for (const std::string program : {"carrier-sweep", "carrier-fit"}) {
    const std::string path = program == "carrier-sweep" ? CARRIER_SWEEP_PATH : CARRIER_FIT_PATH;
    const int status = std::system(("'" + path + "' --version >'" + folder.Path("out.txt") + "'").c_str());
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << program;
    // Exact equality allows just the program name, a blank, the version and one line feed.
    EXPECT_EQ(testing::ReadBytes(folder.Path("out.txt")), program + " " CARRIERSIM_VERSION "\n");
  }
}

}  // namespace
}  // namespace carrier
