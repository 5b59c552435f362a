// Measured data in the main window: import, the markers, the fit dialog and
// putting the fitted values into the fields. Each handler runs through RunHandler.
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <QCheckBox>
#include <QInputDialog>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>

#include "resultfile/result_file.h"
#include "simulation/base/errors.h"
#include "simulation/base/text_formats.h"
#include "simulation/commands/run_command.h"
#include "simulation/model/model_parameters.h"
#include "window/dialogs/fit_dialog.h"
#include "window/dialogs/model_options.h"
#include "window/main_window/fit_runner.h"
#include "window/main_window/form1.h"
#include "window/views/measured_overlay.h"
#include "window/views/result_views.h"

namespace {

constexpr std::uint64_t kMaxMeasuredFileBytes = 8u << 20;

}  // namespace

void TForm1::ImportMeasured1Click() {
  std::string path;
  if (!ChooseFile(measuredFileChooser_, QStringLiteral("measured"), tr("測定データを開く"),
                  tr("測定データ (*.csv *.txt *.dat);;すべて (*)"), path))
    return;
  // Read and checked whole before anything shown is replaced.
  carrier::MeasuredDataOptions options;
  options.hallFactor = hallFactor_;
  carrier::AnalysisMeasured source;
  source.source = path;
  source.text = carrier::ReadSmallFile(path, tr("測定データを開けませんでした。").toStdString(), kMaxMeasuredFileBytes);
  source.options = options;
  auto data = std::make_unique<carrier::MeasuredData>(carrier::ParseMeasuredData(source.text, path, options));
  ShowMeasuredData(std::move(data), std::move(source));
  if (fitDialog_ != nullptr) fitDialog_->TickFor(*measuredData_);
}

void TForm1::ShowMeasuredData(std::unique_ptr<carrier::MeasuredData> data, carrier::AnalysisMeasured source) {
  AbandonFit();
  Views().ShowMeasured(nullptr, nullptr);
  measuredData_ = std::move(data);
  measuredSource_ = std::make_unique<carrier::AnalysisMeasured>(std::move(source));
  lastFit_.reset();
  measured_->Show(*measuredData_);
  Views().ShowMeasured(measuredData_.get(), nullptr);
  statusBar()->showMessage(QString::fromStdString(carrier::MeasuredDataSummary(*measuredData_)));
  if (fitDialog_ != nullptr) fitDialog_->Clear();
}

void TForm1::RemoveMeasured1Click() {
  AbandonFit();
  measured_->Remove();
  Views().ShowMeasured(nullptr, nullptr);
  measuredData_.reset();
  measuredSource_.reset();
  lastFit_.reset();
  if (fitDialog_ != nullptr) fitDialog_->Clear();
}

void TForm1::FitMeasured1Click() {
  if (measuredData_ == nullptr) {
    carrier::CommandError e(tr("フィットする測定データがありません。").toStdString());
    e.AddDetail(carrier::detail_labels::kCause,
                tr("「測定データ」→「読み込む...」で先に読み込んでください").toStdString());
    throw e;
  }
  MakeFitDialog();
  fitDialog_->show();
  fitDialog_->raise();
}

void TForm1::MakeFitDialog() {
  if (fitDialog_ != nullptr || measuredData_ == nullptr) return;
  fitDialog_ = new carrier::FitDialog(this);
  fitDialog_->TickFor(*measuredData_);
  fitRunner_ = new carrier::FitRunner(this);
  fitProgress_ = new QTimer(this);
  fitProgress_->setInterval(100);
  Route(fitDialog_->FitButton, &QPushButton::clicked, &TForm1::RunFitClick);
  Route(fitDialog_->ApplyButton, &QPushButton::clicked, &TForm1::ApplyFitClick);
  connect(fitDialog_->CancelButton, &QPushButton::clicked, fitRunner_, &carrier::FitRunner::Cancel);
  Route(fitRunner_, &carrier::FitRunner::ended, &TForm1::FitEnded);
  connect(fitProgress_, &QTimer::timeout, this,
          [this] { fitDialog_->ShowProgress(fitRunner_->Step(), fitRunner_->Chi2()); });
}

void TForm1::RunFitClick() {
  if (measuredData_ == nullptr || fitDialog_ == nullptr || fitRunner_->Running()) return;
  // The start values as Run would read them, with the option tab's material.
  auto fields = std::make_unique<carrier::SimulationState>();
  fields->choice = ModelOptions->Choice();
  carrier::ReadParameterFields(*fields, Fields(), DecimalSeparator());
  carrier::FitRequest request;
  request.start = fields->entered;
  request.fitted = fitDialog_->Chosen();
  request.quantities = fitDialog_->ChosenQuantities();
  if (request.quantities.empty()) {
    carrier::CommandError e(tr("フィットできません。").toStdString());
    e.AddDetail(carrier::detail_labels::kCause, tr("フィットする測定量が選ばれていません").toStdString());
    throw e;
  }
  request.choice = fields->choice;
  // A fitted level or density whose field holds 0 starts where the data put it
  // (a 0 would be outside its range), else where a fresh fit starts.
  const carrier::DataStartValues fromData = carrier::StartValuesFromData(*measuredData_);
  for (const int i : request.fitted) {
    const carrier::ModelParameter& p = *carrier::FittableParameters().at(static_cast<std::size_t>(i));
    if (p.kind != carrier::ParameterKind::kDopant || p.Get(request.start, request.choice) != 0) continue;
    const double guess = std::string(p.unit) == "meV" ? fromData.levelMeV : fromData.densityCm3;
    p.Set(request.start, request.choice, guess > 0 ? guess : carrier::FitStartValue(i));
  }
  // What the window shows stays until the fit ends: a Cancel leaves it all as it was.
  fitRunner_->Start(*measuredData_, std::move(request));
  fitDialog_->ShowRunning(true);
  fitProgress_->start();
}

void TForm1::FitEnded() {
  fitProgress_->stop();
  fitDialog_->ShowRunning(false);
  if (const std::exception_ptr error = fitRunner_->Error()) std::rethrow_exception(error);
  std::unique_ptr<carrier::FitResult> result = fitRunner_->TakeResult();
  if (result == nullptr) {
    statusBar()->showMessage(tr("フィットを中止しました。前の結果はそのままです。"));
    return;
  }
  lastFit_ = std::move(result);
  fitDialog_->ShowResult(*lastFit_);
  measured_->ShowFit(lastFit_->curve);
  Views().ShowMeasured(measuredData_.get(), lastFit_.get());
}

void TForm1::AbandonFit() {
  if (fitRunner_ == nullptr || !fitRunner_->Running()) return;
  fitRunner_->Abandon();
  fitProgress_->stop();
  fitDialog_->ShowRunning(false);
}

void TForm1::ApplyFitClick() {
  if (lastFit_ == nullptr) return;
  // What the fields and the option tab showed: put back unless the Run happens
  // (a No to its overwrite question, or an error), so that they match the charts.
  std::vector<std::pair<carrier::ParameterField, std::string>> fieldsBefore;
  for (const carrier::ModelParameter* p : carrier::FittableParameters())
    if (const carrier::ParameterField field = carrier::FieldNamed(p->name); field != carrier::ParameterField::kNone)
      fieldsBefore.emplace_back(field, fields_->FieldText(field));
  const carrier::ModelOptionsPanel::TransportShown optionsBefore = ModelOptions->SaveTransport();
  const unsigned long long revision = state_->resultsRevision;
  struct PutBackUnlessRun {
    TForm1& form;
    const std::vector<std::pair<carrier::ParameterField, std::string>>& fields;
    const carrier::ModelOptionsPanel::TransportShown& options;
    unsigned long long revision;
    ~PutBackUnlessRun() {
      if (form.state_->resultsRevision != revision) return;
      for (const auto& [field, text] : fields) form.fields_->SetFieldText(field, text);
      form.ModelOptions->RestoreTransport(options);
    }
  } putBack{*this, fieldsBefore, optionsBefore, revision};
  for (const carrier::FittedValue& v : lastFit_->parameters)
    if (const carrier::ParameterField field = carrier::FieldNamed(carrier::FitParameterName(v.index));
        field != carrier::ParameterField::kNone)
      // Six significant digits: what the data determine, and what fits the field.
      fields_->SetFieldText(field, carrier::FormatSignificant(v.value, 6, DecimalSeparator()));
  // The mobility model, lattice mobilities and Hall factors the fit used, fitted or not.
  if (lastFit_->choice.TransportOn()) ModelOptions->ShowTransport(lastFit_->choice);
  Button1Click();
}

void TForm1::HallFactor1Click() {
  double r = hallFactor_;
  const bool given = hallFactorInput_ ? hallFactorInput_(r) : [&] {
    bool ok = false;
    r = QInputDialog::getDouble(this, tr("Hall 因子"), tr("RH の列を密度 r/(q|RH|) として読むときの Hall 因子 r:"),
                                hallFactor_, 0.01, 100, 3, &ok);
    return ok;
  }();
  if (!given) return;
  if (!(r > 0) || !std::isfinite(r)) {
    carrier::CommandError e(tr("Hall 因子は正の数にしてください。").toStdString());
    e.AddDetail(carrier::detail_labels::kField, tr("Hall 因子").toStdString());
    throw e;
  }
  // Applies to the files read from now on.
  hallFactor_ = r;
}
