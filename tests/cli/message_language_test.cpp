// The batch programs speak the language of the locale's message variables:
// Japanese where they name ja, English otherwise, as setlocale would pick them.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <string>

#include "tests/resultfile/file_fakes.h"

namespace carrier {
namespace {

struct LocaleCase {
  const char* name;
  const char* environment;  // assignments after every locale variable is unset
  bool japanese;
};

class MessageLanguage : public ::testing::TestWithParam<LocaleCase> {
 protected:
  std::string Run(const std::string& program, const std::string& arguments) {
    const std::string command = std::string("env -u LC_ALL -u LC_MESSAGES -u LANG ") + GetParam().environment + " '" +
                                program + "' " + arguments + " >'" + folder.Path("err.txt") + "' 2>&1";
    const int status = std::system(command.c_str());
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
  // A sentence ends once, in either script.
  for (const std::string& text : {sweep, fit}) {
    EXPECT_EQ(text.find("。."), std::string::npos) << text;
    EXPECT_EQ(text.find(".."), std::string::npos) << text;
  }
}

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

TEST(Version, BothProgramsSayTheirsAndEndWell) {
  testing::ScratchFolder folder;
  for (const std::string program : {"carrier-sweep", "carrier-fit"}) {
    const std::string path = program == "carrier-sweep" ? CARRIER_SWEEP_PATH : CARRIER_FIT_PATH;
    const int status = std::system(("'" + path + "' --version >'" + folder.Path("out.txt") + "'").c_str());
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << program;
    EXPECT_EQ(testing::ReadBytes(folder.Path("out.txt")), program + " " CARRIERSIM_VERSION "\n");
  }
}

}  // namespace
}  // namespace carrier
