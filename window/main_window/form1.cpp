#include "window/main_window/form1.h"

#include <algorithm>
#include <cerrno>
#include <exception>
#include <utility>
#include <vector>

#include <qwt_plot.h>
#include <qwt_text.h>
#include <QAction>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QResizeEvent>
#include <QScreen>
#include <QScrollArea>
#include <QStatusBar>
#include <QTabWidget>
#include <QUrl>
#include <QVBoxLayout>

#include "resultfile/atomic_write.h"
#include "resultfile/csv_export.h"
#include "resultfile/result_commands.h"
#include "simulation/base/messages.h"
#include "simulation/commands/presets.h"
#include "simulation/commands/run_command.h"
#include "simulation/commands/value_readout.h"
#include "window/app/number_locale.h"
#include "window/app/program_settings.h"
#include "window/app/screen_fit.h"
#include "window/charts/physics_chart.h"
#include "window/charts/series_chart.h"
#include "window/dialogs/error_display.h"
#include "window/dialogs/model_options.h"
#include "window/main_window/run_progress.h"
#include "window/views/measured_overlay.h"
#include "window/views/physics_curves.h"
#include "window/views/result_views.h"
#include "window/views/validity_zones.h"

namespace {

const QString kGothic = QStringLiteral("ＭＳ Ｐゴシック");
const QString kMincho = QStringLiteral("ＭＳ Ｐ明朝");

// The window's fonts are named as on the system it was designed for; here they
// resolve to the IPA fonts (or another installed Japanese font).
void SubstituteJapaneseFonts() {
  QFont::insertSubstitutions(
      kGothic, {QStringLiteral("IPAPGothic"), QStringLiteral("IPAGothic"), QStringLiteral("Noto Sans CJK JP")});
  QFont::insertSubstitutions(
      kMincho, {QStringLiteral("IPAPMincho"), QStringLiteral("IPAMincho"), QStringLiteral("Noto Serif CJK JP")});
}

constexpr int kTabControlLeft = 176;
// The form's client area at its default size, and the tab control's and the read-out's sizes in it.
constexpr int kClientWidth = 670;
constexpr int kClientHeight = 470;
constexpr int kTabControlWidth = 494;
constexpr int kTabControlHeight = 434;
constexpr int kMemoWidth = 457;
constexpr int kMemoHeight = 185;

}  // namespace

TForm1::TForm1(QWidget* parent)
    : QMainWindow(parent),
      state_(std::make_unique<carrier::SimulationState>()),
      messageBoxes_(this),
      errorBox_(this),
      fileDialogs_(this),
      exportDialogs_(this) {
  SubstituteJapaneseFonts();
  setObjectName(QStringLiteral("Form1"));
  setWindowTitle(tr("温度変化によるキャリア変化のシュミレーション"));
  QFont font(kGothic);
  font.setPixelSize(12);
  setFont(font);

  // The client area; the controls sit at fixed positions and keep them on resize.
  auto* client = new QWidget();
  client->setObjectName(QStringLiteral("ClientArea"));
  QPalette face = client->palette();
  face.setColor(QPalette::Window, face.color(QPalette::Button));
  client->setPalette(face);
  client->setAutoFillBackground(true);
  baseClient_ = QSize(kClientWidth, kClientHeight);  // until the menu bar is there
  client->installEventFilter(this);
  client_ = client;
  auto* scroller = new QScrollArea(this);
  scroller->setObjectName(QStringLiteral("ClientScroller"));
  scroller->setFrameShape(QFrame::NoFrame);
  scroller->setWidgetResizable(true);
  scroller->setWidget(client);
  setCentralWidget(scroller);

  BuildParameterColumn(client);
  BuildPages(client);
  // Should a unit still reach the tab control, it stays readable above its edge.
  for (QLabel* label : client->findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly)) label->raise();
  BuildMenus();
  // The form's 470 px below the caption hold the menu bar too. Never smaller than
  // the rest, at which every control has its room; a window smaller than that (a
  // small screen, a large scale factor) scrolls it.
  baseClient_ = QSize(kClientWidth, kClientHeight - menuBar()->sizeHint().height());
  client->setMinimumSize(baseClient_);
  views_ =
      std::make_unique<carrier::ResultViews>(*PageControl1, *menuBar(), Help1->menuAction(), *Chart1, *Chart2, *Chart3);
  measured_ = std::make_unique<carrier::MeasuredOverlay>(*Chart2, *Chart3);
  SetTabOrder();
  BuildStatusBar();
  carrier::CommandWidgets widgets;
  widgets.window = this;
  widgets.fields = fields_.get();
  widgets.charts = this;
  widgets.chartByNumber = charts_;
  widgets.readOut = Memo2;
  widgets.progress = ProgressBar1;
  widgets.runQuietly = RunQuietly1;
  widgets.options = ModelOptions;
  widgets.views = views_.get();
  widgets.pages = PageControl1;
  widgets.optionPage = TabSheet4;
  widgets.modelWarning = ModelWarning;
  commands_ = std::make_unique<carrier::CommandController>(*state_, static_cast<carrier::CommandHost&>(*this), widgets);
  WireCommands();
  AcceptFileDrops();

  // 678 x 497 outside at (266, 178); inside, that leaves 670 x 470 below the caption.
  move(266, 178);
  // The status bar comes below that, so that every control keeps its place and size.
  resize(kClientWidth, kClientHeight + statusBar()->sizeHint().height());
  PageControl1->setCurrentIndex(0);
  Button1->setFocus();
}

TForm1::~TForm1() = default;

bool TForm1::eventFilter(QObject* watched, QEvent* event) {
  if (watched == client_ && event->type() == QEvent::Resize)
    FollowClientSize(static_cast<QResizeEvent*>(event)->size());
  // The client's events come before the status bar is built.
  if (commands_ != nullptr && watched == ModelWarning && event->type() == QEvent::MouseButtonRelease &&
      !commands_->ModelWarningText().isEmpty()) {
    Prompt().ShowMessage(commands_->ModelWarningText().toStdString(), tr("注意").toStdString());
    return true;
  }
  return QMainWindow::eventFilter(watched, event);
}

void TForm1::FollowClientSize(const QSize& client) {
  // At the default size (and never below it) every control keeps its place and size.
  const int wider = std::max(0, client.width() - baseClient_.width());
  const int taller = std::max(0, client.height() - baseClient_.height());
  PageControl1->setGeometry(kTabControlLeft, 0, kTabControlWidth + wider, kTabControlHeight + taller);
  Memo2->setGeometry(Memo2->x(), Memo2->y(), kMemoWidth + wider, kMemoHeight + taller);
}

void TForm1::KeepOnScreen() { carrier::FitIntoAvailableArea(*this); }

void TForm1::BuildParameterColumn(QWidget* client) {
  fields_ = std::make_unique<carrier::ParameterPanel>(client, kTabControlLeft);
  const auto& edits = fields_->Edits();
  Edit1 = edits[1];
  Edit2 = edits[2];
  Edit3 = edits[3];
  Edit4 = edits[4];
  Edit5 = edits[5];
  Edit6 = edits[6];
  Edit7 = edits[7];
  Edit8 = edits[8];
  Edit9 = edits[9];
  Edit10 = edits[10];
  Button1 = carrier::MakeFormButton(client, "Button1", tr("実行"), 8, 400);
  Button3 = carrier::MakeFormButton(client, "Button3", tr("クリア"), 96, 400);
}

void TForm1::BuildPages(QWidget* client) {
  PageControl1 = new QTabWidget(client);
  PageControl1->setObjectName(QStringLiteral("PageControl1"));
  PageControl1->setGeometry(kTabControlLeft, 0, kTabControlWidth, kTabControlHeight);

  const QLocale locale;
  const struct {
    const char* tab;
    const char* caption;
    const char* chart;
    const char* title;
    const char* leftTitle;
    bool logarithmic;
  } pages[] = {
      {"TabSheet1", "EF", "Chart1", "EF-T", "EF[eV]", false},
      // Per cm^3: the stored densities are the m^-3 values times 1e-6.
      {"TabSheet2", "nT", "Chart2", "nT-T", "nT[cm^-3]", true},
      {"TabSheet3", "pT", "Chart3", "pT-T", "pT[cm^-3]", true},
  };
  QWidget* sheets[4] = {};
  for (int i = 0; i < 3; ++i) {
    auto* sheet = new QWidget();
    sheet->setObjectName(QString::fromLatin1(pages[i].tab));
    auto* chart = new carrier::SeriesChart(QString::fromLatin1(pages[i].title), QString::fromLatin1(pages[i].leftTitle),
                                           pages[i].logarithmic, locale);
    chart->setObjectName(QString::fromLatin1(pages[i].chart));
    auto* fill = new QVBoxLayout(sheet);
    fill->setContentsMargins(0, 0, 0, 0);
    fill->addWidget(chart);
    PageControl1->addTab(sheet, QString::fromLatin1(pages[i].caption));
    sheets[i] = sheet;
    charts_[i + 1] = chart;
  }
  Chart1 = charts_[1];
  Chart2 = charts_[2];
  Chart3 = charts_[3];

  BuildOptionPage();
  TabSheet1 = sheets[0];
  TabSheet2 = sheets[1];
  TabSheet3 = sheets[2];
}

void TForm1::BuildOptionPage() {
  TabSheet4 = new QWidget();
  TabSheet4->setObjectName(QStringLiteral("TabSheet4"));
  PageControl1->addTab(TabSheet4, QStringLiteral("option"));

  carrier::MakeFormLabel(TabSheet4, "Label21", tr("値の読み出し"), 16, 120);
  Edit11 = fields_->AddReadOutField(TabSheet4);
  carrier::MakeFormLabel(TabSheet4, "Label22", tr("入力値＋１[K]まで表示します"), 16, 160);
  Button2 = carrier::MakeFormButton(TabSheet4, "Button2", tr("読み出し"), 40, 176);
  Memo2 = new QPlainTextEdit(TabSheet4);
  Memo2->setObjectName(QStringLiteral("Memo2"));
  Memo2->setGeometry(16, 208, kMemoWidth, kMemoHeight);
  Memo2->setLineWrapMode(QPlainTextEdit::NoWrap);  // long lines scroll sideways
  Memo2->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  Memo2->setTabChangesFocus(true);
  // The read-out's columns line up under their header only in a fixed-pitch font.
  // Named: a generic "monospace" falls back to the window's proportional Gothic.
  // A Latin one first in both languages: its point reads as a point (the
  // Gothic's half-width one sits at the left of its cell, like ", "); the
  // Japanese note under a read-out falls back to the Gothic.
  QFont fixedPitch;
  fixedPitch.setFamilies({QStringLiteral("DejaVu Sans Mono"), QStringLiteral("Liberation Mono"),
                          QStringLiteral("IPAGothic"), QStringLiteral("monospace")});
  fixedPitch.setPixelSize(10);
  fixedPitch.setStyleHint(QFont::TypeWriter);
  fixedPitch.setFixedPitch(true);
  Memo2->setFont(fixedPitch);

  ModelOptions = new carrier::ModelOptionsPanel(TabSheet4, DecimalSeparator());
  ModelOptions->setGeometry(160, 2, 326, 204);  // beside the read-out label, above the read-out
  // The range typed on the option tab goes into To and Te, which the Run reads;
  // whatever sets those (a preset) shows there too.
  for (const auto& [typed, field] :
       {std::pair{ModelOptions->RangeFromEdit, Edit9}, {ModelOptions->RangeToEdit, Edit10}}) {
    typed->setText(field->text());
    connect(typed, &QLineEdit::textEdited, field, &QLineEdit::setText);
    connect(field, &QLineEdit::textChanged, typed, [typed = typed](const QString& text) {
      if (typed->text() != text) typed->setText(text);
    });
  }
}

void TForm1::SetTabOrder() {
  // Not the order of the rows on screen; the controls of the page in front
  // follow the tab control.
  const std::vector<QWidget*> order = {Button1, Edit1, Edit2,  Edit3,        Edit4, Edit5,  Edit6,   Edit7,
                                       Edit8,   Edit9, Edit10, PageControl1, Memo2, Edit11, Button2, Button3};
  for (std::size_t i = 1; i < order.size(); ++i) setTabOrder(order[i - 1], order[i]);
}

char TForm1::DecimalSeparator() { return carrier::CommandController::DecimalSeparator(); }

void TForm1::SetUserPrompt(carrier::UserPrompt* prompt) { prompt_ = prompt; }

void TForm1::SetFileChooser(carrier::FileChooser* chooser) { chooser_ = chooser; }

carrier::ChartSeries& TForm1::FirstSeries(int chartNumber) { return charts_.at(chartNumber)->FirstSeries(); }

void TForm1::BuildStatusBar() {
  statusBar()->setObjectName(QStringLiteral("StatusBar1"));
  statusBar()->setSizeGripEnabled(false);
  ProgressBar1 = new QProgressBar();
  ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
  ProgressBar1->setMaximumWidth(240);
  statusBar()->addPermanentWidget(ProgressBar1);
  ProgressBar1->hide();
  ModelWarning = new QLabel();
  ModelWarning->setObjectName(QStringLiteral("ModelWarning"));
  ModelWarning->setMaximumWidth(520);  // the rest of the status bar keeps room for its messages
  ModelWarning->setStyleSheet(QStringLiteral("color: #a04000;"));
  ModelWarning->setCursor(Qt::PointingHandCursor);
  ModelWarning->installEventFilter(this);
  statusBar()->addPermanentWidget(ModelWarning);
  ModelWarning->hide();
  auto showReadOut = [this](const QString& text) {
    if (text.isEmpty())
      statusBar()->clearMessage();
    else
      statusBar()->showMessage(text);
  };
  for (carrier::SeriesChart* chart : {Chart1, Chart2, Chart3})
    connect(chart, &carrier::SeriesChart::readOutChanged, this, showReadOut);
  for (carrier::PhysicsChart* chart : {Views().IonisationChart, Views().EnergyLevelChart, Views().TransportChart})
    connect(chart, &carrier::PhysicsChart::readOutChanged, this, showReadOut);
}
