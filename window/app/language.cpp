#include "window/app/language.h"

#include <memory>

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

#include "simulation/base/user_text.h"

// Outside any namespace, as the resource's initialiser is.
static void InitTranslationResources() { Q_INIT_RESOURCE(translations); }

namespace carrier {

namespace {

InterfaceLanguage installed = InterfaceLanguage::kJapanese;
// Ours and Qt's; kept while installed (QCoreApplication does not own them).
std::unique_ptr<QTranslator> programTranslator;
std::unique_ptr<QTranslator> qtTranslator;

std::string TranslateCoreText(const char* context, const char* source) {
  return QCoreApplication::translate(context, source).toStdString();
}

void Remove(std::unique_ptr<QTranslator>& translator) {
  if (translator == nullptr) return;
  QCoreApplication::removeTranslator(translator.get());
  translator.reset();
}

// A translator loaded from `file` in `folder`; null when there is none.
std::unique_ptr<QTranslator> Loaded(const QString& file, const QString& folder) {
  auto translator = std::make_unique<QTranslator>();
  if (!translator->load(file, folder)) return nullptr;
  QCoreApplication::installTranslator(translator.get());
  return translator;
}

}  // namespace

bool LanguageFromCode(const QString& code, InterfaceLanguage& language) {
  if (code == QLatin1String("ja")) {
    language = InterfaceLanguage::kJapanese;
    return true;
  }
  if (code == QLatin1String("en")) {
    language = InterfaceLanguage::kEnglish;
    return true;
  }
  return false;
}

QString LanguageCode(InterfaceLanguage language) {
  return language == InterfaceLanguage::kEnglish ? QStringLiteral("en") : QStringLiteral("ja");
}

void InstallLanguage(InterfaceLanguage language) {
  InitTranslationResources();
  Remove(programTranslator);
  Remove(qtTranslator);
  installed = language;
  if (language == InterfaceLanguage::kEnglish) {
    // Qt's own texts are English already.
    programTranslator = Loaded(QStringLiteral("carriersim_en"), QStringLiteral(":/translations"));
    SetUserTextTranslator(&TranslateCoreText);
  } else {
    // Our texts are Japanese at the source; Qt's dialogs need its catalogue.
    qtTranslator = Loaded(QStringLiteral("qt_ja"), QLibraryInfo::location(QLibraryInfo::TranslationsPath));
    SetUserTextTranslator(nullptr);
  }
}

InterfaceLanguage InstalledLanguage() { return installed; }

}  // namespace carrier
