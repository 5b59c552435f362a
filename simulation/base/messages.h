/*
 * Holds the program's fixed texts as source strings; the user's language comes in only when Shown
 * looks one up, so a constant displayed directly skips that step. Shown must use the same
 * "carrier" context as the constants.
 */
#pragma once
// The program's own texts (UTF-8), shown through UserText("carrier", ...).
#include <string>

#include "simulation/base/user_text.h"

namespace carrier::messages {

inline constexpr const char* kCaption = UserTextSource("carrier", "メッセージ");
inline constexpr const char* kOverwriteQuestion = UserTextSource("carrier", "先程のデータが消えますがよろしいですか？");
inline constexpr const char* kRunStart =
    UserTextSource("carrier", "計算を開始します。\nOKをクリックして下さい。\n\nここにはプログレスバーがつく予定です。");
inline constexpr const char* kRunDone = UserTextSource("carrier", "お待たせいたしました。\n計算終了です。");
// Unlike its neighbours, this one is a bare literal without the UserTextSource mark.
inline constexpr const char* kAboutCaption = "Ver.0.95";
inline constexpr const char* kAboutText =
    UserTextSource("carrier", "仮ヴァージョンです。\n不具合が多々あるかも知れません。\nザルネ研究室\nペクノ作成");
inline constexpr const char* kSaveErrorCaption = UserTextSource("carrier", "いや～ん");
inline constexpr const char* kSaveErrorText = UserTextSource("carrier", "ファイルが開けませんでした。");

// One of the texts above in the user's language.
inline std::string Shown(const char* text) { return UserText("carrier", text); }

}  // namespace carrier::messages
