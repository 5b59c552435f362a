// The core's texts through an installed translator, placeholders filled after.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "simulation/base/errors.h"
#include "simulation/base/user_text.h"

namespace carrier {
namespace {

std::string Reversed(const char* context, const char* source) {
  if (std::strcmp(context, "carrier") != 0) return "wrong context";
  if (std::strcmp(source, "'%1' は浮動小数点数ではありません") == 0) return "not a number: %1";
  if (std::strcmp(source, detail_labels::kField) == 0) return "Field";
  return source;
}

TEST(UserText, FillsPlaceholdersOnceInTheTranslationsOrder) {
  EXPECT_EQ(Filled("%2 then %1", {"a", "b"}), "b then a");
  // A value that looks like a placeholder stays as it is.
  EXPECT_EQ(Filled("%1 and %2", {"100%2", "x"}), "100%2 and x");
  // Only %1..%9 with a value are placeholders.
  EXPECT_EQ(Filled("50% %3 %1", {"a"}), "50% %3 a");
}

TEST(UserText, CoreErrorsFollowTheInstalledTranslator) {
  SetUserTextTranslator(&Reversed);
  ConversionError translated("abc");
  translated.AddDetail(detail_labels::kField, "Ed1");
  SetUserTextTranslator(nullptr);
  EXPECT_EQ(FullMessage(translated), "not a number: abc.\nField: Ed1");
  ConversionError source("abc");
  EXPECT_STREQ(source.what(), "'abc' は浮動小数点数ではありません");
}

}  // namespace
}  // namespace carrier
