#pragma once
// The interface language: Japanese, the source of every text, or English.
// The result files never change with it.
#include <QString>

namespace carrier {

enum class InterfaceLanguage { kJapanese, kEnglish };

// "ja" or "en"; false for anything else.
bool LanguageFromCode(const QString& code, InterfaceLanguage& language);
QString LanguageCode(InterfaceLanguage language);

// Installs the translations of `language` on the running application: the
// window's texts, the core's messages and Qt's own dialogs and buttons. Call it
// before the window is made; it replaces what an earlier call installed.
void InstallLanguage(InterfaceLanguage language);
InterfaceLanguage InstalledLanguage();

}  // namespace carrier
