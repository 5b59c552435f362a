// The main window's menus and their actions, named as the form names them; the
// window wires them to their handlers (WireCommands).
#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>

#include "window/app/language.h"
#include "window/app/program_settings.h"
#include "window/charts/physics_chart.h"
#include "window/charts/series_chart.h"
#include "window/main_window/form1.h"
#include "window/views/result_views.h"

// Creates the menus and actions and keeps them in members, which WireCommands, UseSettings and the
// exports use later, so this has to run before them. Most items get no behaviour here; Quit, the
// legend and quiet-run switches and the languages are connected on the spot. The three CSV
// switches have no handler at all: CsvExport1Click reads their ticks when it runs.
void TForm1::BuildMenus() {
  auto addMenu = [this](const char* name, const QString& title) {
    QMenu* menu = menuBar()->addMenu(title);
    // The object name stays the same in every language, while the title is translated, so look-ups
    // should go by the name.
    menu->setObjectName(QString::fromLatin1(name));
    return menu;
  };
  auto addItem = [](QMenu* menu, const char* name, const QString& text) {
    QAction* action = menu->addAction(text);
    action->setObjectName(QString::fromLatin1(name));
    return action;
  };
  menuBar()->setObjectName(QStringLiteral("MainMenu1"));
  File1 = addMenu("File1", tr("ファイル"));
  Open1 = addItem(File1, "Open1", tr("開く"));
  Save1 = addItem(File1, "Save1", tr("保存"));
  RecentFiles1 = File1->addMenu(tr("最近使ったファイル"));
  RecentFiles1->setObjectName(QStringLiteral("RecentFiles1"));
  // Stays disabled until ShowRecentFiles has entries to put in it.
  RecentFiles1->setEnabled(false);
  File1->addSeparator();
  OpenAnalysis1 = addItem(File1, "OpenAnalysis1", tr("解析を開く..."));
  SaveAnalysis1 = addItem(File1, "SaveAnalysis1", tr("解析を保存..."));
  File1->addSeparator();
  ImageExport1 = addItem(File1, "ImageExport1", tr("グラフを画像で保存..."));
  CsvExport1 = addItem(File1, "CsvExport1", tr("CSVで書き出し..."));
  // Off by default: scripts that read the plain table keep working.
  auto addCsvOption = [this](const char* name, const QString& text) {
    QAction* action = File1->addAction(text);
    action->setObjectName(QString::fromLatin1(name));
    action->setCheckable(true);
    return action;
  };
  CsvWithParameters1 = addCsvOption("CsvWithParameters1", tr("CSV の先頭にパラメータを # で書く"));
  CsvWithDerived1 = addCsvOption("CsvWithDerived1", tr("CSV に電離率・Ei・Ec の列を加える"));
  CsvWithTransport1 =
      addCsvOption("CsvWithTransport1", tr("CSV に移動度・抵抗率・ホール係数の列を加える (移動度モデルを選んだ結果)"));
  File1->addSeparator();
  Quit1 = File1->addAction(tr("終了"));
  Quit1->setObjectName(QStringLiteral("Quit1"));
  // Goes through close() rather than ending the application directly, so that closeEvent still
  // stores the window's geometry and model choice.
  connect(Quit1, &QAction::triggered, this, &QWidget::close);
  // The platform's standard keys.
  Open1->setShortcut(QKeySequence::Open);
  Save1->setShortcut(QKeySequence::Save);
  Quit1->setShortcut(QKeySequence(QStringLiteral("Ctrl+Q")));  // not every platform theme binds QKeySequence::Quit
  N1 = addMenu("N1", tr("パラメータ"));
  N2 = addItem(N1, "N2", tr("デフォルト１"));
  N3 = addItem(N1, "N3", tr("デフォルト２"));
  N4 = addItem(N1, "N4", tr("デフォルト３"));
  N5 = addItem(N1, "N5", tr("デフォルト４"));
  Measured1 = addMenu("Measured1", tr("測定データ"));
  ImportMeasured1 = addItem(Measured1, "ImportMeasured1", tr("読み込む..."));
  FitMeasured1 = addItem(Measured1, "FitMeasured1", tr("フィット..."));
  RemoveMeasured1 = addItem(Measured1, "RemoveMeasured1", tr("消去"));
  Measured1->addSeparator();
  HallFactor1 = addItem(Measured1, "HallFactor1", tr("Hall 因子 r..."));
  View1 = addMenu("View1", tr("表示"));
  ZoomReset1 = addItem(View1, "ZoomReset1", tr("全体を表示"));
  Copy1 = addItem(View1, "Copy1", tr("表示中のデータをコピー"));
  // A field's own Ctrl+C comes first where a field has the focus.
  Copy1->setShortcut(QKeySequence::Copy);
  ShowLegends1 = View1->addAction(tr("グラフの凡例を表示"));
  ShowLegends1->setObjectName(QStringLiteral("ShowLegends1"));
  ShowLegends1->setCheckable(true);
  // Ticked before the connection below is made, so the slot does not run here and the charts need
  // not exist yet.
  ShowLegends1->setChecked(true);
  connect(ShowLegends1, &QAction::toggled, this, [this](bool on) {
    // The series charts are counted from 1, so element 0 of charts_ is left alone.
    for (int i = 1; i <= 3; ++i) charts_[static_cast<std::size_t>(i)]->SetLegendShown(on);
    for (carrier::PhysicsChart* chart : {views_->IonisationChart, views_->EnergyLevelChart, views_->TransportChart})
      chart->SetLegendShown(on);
  });
  RunQuietly1 = View1->addAction(tr("開始・終了のメッセージなしで実行"));
  RunQuietly1->setObjectName(QStringLiteral("RunQuietly1"));
  RunQuietly1->setCheckable(true);
  // toggled also fires when UseSettings restores the tick. settings_ is already set by then, and
  // the same value is just written back.
  connect(RunQuietly1, &QAction::toggled, this, [this](bool quiet) {
    if (settings_ != nullptr) settings_->SetRunWithoutMessages(quiet);
  });
  // Needs View1, to which it adds the submenu; called at this point, it puts the languages last in
  // that menu.
  BuildLanguageMenu();
  Help1 = addMenu("Help1", tr("ヘルプ"));
  Guide1 = addItem(Help1, "Guide1", tr("使い方"));
  Guide1->setShortcut(QKeySequence(Qt::Key_F1));  // not every platform theme binds HelpContents
  About1 = addItem(Help1, "About1", tr("バージョン情報"));
}

void TForm1::BuildLanguageMenu() {
  // Named in both languages in the Japanese window, so that anyone finds it.
  Language1 = View1->addMenu(carrier::InstalledLanguage() == carrier::InterfaceLanguage::kJapanese
                                 ? tr("言語") + QStringLiteral(" (Language)")
                                 : tr("言語"));
  Language1->setObjectName(QStringLiteral("Language1"));
  LanguageJapanese1 = Language1->addAction(tr("日本語"));
  LanguageJapanese1->setObjectName(QStringLiteral("LanguageJapanese1"));
  LanguageEnglish1 = Language1->addAction(QStringLiteral("English"));
  LanguageEnglish1->setObjectName(QStringLiteral("LanguageEnglish1"));
  // The two are not in an action group, so Qt does not keep them exclusive: a click on the ticked
  // one would untick it. ChooseLanguage sets both ticks again after each click.
  for (QAction* action : {LanguageJapanese1, LanguageEnglish1}) action->setCheckable(true);
  // The tick starts on the language the window is running in, which is not read from the settings
  // here.
  const bool english = carrier::InstalledLanguage() == carrier::InterfaceLanguage::kEnglish;
  (english ? LanguageEnglish1 : LanguageJapanese1)->setChecked(true);
  // triggered, not toggled: the setChecked calls in ChooseLanguage do not emit it, so the slot
  // cannot call itself again.
  connect(LanguageJapanese1, &QAction::triggered, this,
          [this] { ChooseLanguage(carrier::InterfaceLanguage::kJapanese); });
  connect(LanguageEnglish1, &QAction::triggered, this,
          [this] { ChooseLanguage(carrier::InterfaceLanguage::kEnglish); });
}
