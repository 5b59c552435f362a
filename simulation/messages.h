#pragma once
// The program's own texts (UTF-8).

namespace carrier::messages {

inline constexpr const char* kCaption = "メッセージ";
inline constexpr const char* kOverwriteQuestion = "先程のデータが消えますがよろしいですか？";
inline constexpr const char* kRunStart =
    "計算を開始します。\nOKをクリックして下さい。\n\nここにはプログレスバーがつく予定です。";
inline constexpr const char* kRunDone = "お待たせいたしました。\n計算終了です。";
inline constexpr const char* kAboutCaption = "Ver.0.95";
inline constexpr const char* kAboutText =
    "仮ヴァージョンです。\n不具合が多々あるかも知れません。\nザルネ研究室\nペクノ作成";
inline constexpr const char* kSaveErrorCaption = "いや～ん";
inline constexpr const char* kSaveErrorText = "ファイルが開けませんでした。";

}  // namespace carrier::messages
