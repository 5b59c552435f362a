// Save analysis and Open analysis: the window's whole work in one file, and back.
#include <memory>
#include <string>
#include <vector>

#include <qwt_plot_zoomer.h>
#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QStatusBar>
#include <QTabWidget>

#include "resultfile/file_reading.h"
#include "simulation/base/errors.h"
#include "simulation/commands/result_points.h"
#include "simulation/commands/run_command.h"
#include "window/app/program_settings.h"
#include "window/charts/physics_chart.h"
#include "window/charts/series_chart.h"
#include "window/dialogs/fit_dialog.h"
#include "window/dialogs/model_options.h"
#include "window/main_window/form1.h"
#include "window/views/arrhenius_view.h"
#include "window/views/band_diagram.h"
#include "window/views/measured_overlay.h"
#include "window/views/reference_curves.h"
#include "window/views/result_views.h"

namespace {

// Gathers fields, options, results, comparison runs, measured data, the fit and the chart views
// into one carrier::Analysis for saving, and puts such a value back into the window. Saving reads
// the widgets and state_ directly. Opening asks before replacing results, reads the file, then
// restores in a fixed order: measured data are parsed first, then options and fields, runs,
// measured data and fit, and page. Zooms and Arrhenius settings follow in a queued call, because
// the charts redraw their new points later and would undo them.
const QString kAnalysisSuffix = QStringLiteral("carriersim");

}  // namespace

// Changes nothing in the window. Parts that do not exist, such as a run before the first Run, stay
// unset in the result, and RestoreAnalysis clears or skips them accordingly.
carrier::Analysis TForm1::CurrentAnalysis() const {
  carrier::Analysis a;
  // Edits count from 1 and the array from 0: fields[0] holds Edit1 and fields[10] holds Edit11,
  // the read-out field. RestoreAnalysis uses the same shift.
  for (int k = 0; k < 11; ++k) a.fields[static_cast<std::size_t>(k)] = fields_->FieldText(carrier::FieldOfEdit(k + 1));
  a.options = ModelOptions->ShownChoice();
  a.gD = ModelOptions->DonorDegeneracyEdit->text().toStdString();
  a.gA = ModelOptions->AcceptorDegeneracyEdit->text().toStdString();
  a.step = ModelOptions->StepEdit->text().toStdString();
  a.from = ModelOptions->RangeFromEdit->text().toStdString();
  a.to = ModelOptions->RangeToEdit->text().toStdString();
  if (state_->resultsPresent == 1 && state_->recordCount > 0) a.results = carrier::RunOf(*state_);
  const carrier::ReferenceCurves& kept = views_->Reference();
  for (std::size_t i = 0; i < kept.Count(); ++i) a.comparisons.push_back(carrier::RunOf(kept.State(i)));
  if (measuredSource_ != nullptr) a.measured = *measuredSource_;
  a.hallFactor = hallFactor_;
  // A fit is stored only together with measured data, since restoring it has to tick the dialog
  // against those data.
  if (measuredData_ != nullptr && (fitDialog_ != nullptr || lastFit_ != nullptr)) {
    carrier::AnalysisFit fit;
    if (fitDialog_ != nullptr) {
      fit.parameters = fitDialog_->Chosen();
      fit.quantities = fitDialog_->ChosenQuantities();
    }
    if (lastFit_ != nullptr) fit.result = *lastFit_;
    a.fit = fit;
  }
  a.page = PageControl1->currentIndex();
  a.neutralShareLog = views_->NeutralShareLog->isChecked();
  // A combo box without a selection reports -1, which is stored as 0.
  a.transportView = std::max(0, views_->TransportViewBox->currentIndex());
  a.arrheniusOnMeasured = views_->ArrheniusOnMeasured->isChecked();
  // Indexed by chart number like charts_, so entry 0 is unused and chart 1 has no Arrhenius view.
  const carrier::ArrheniusView* arrhenius[4] = {nullptr, nullptr, views_->NtArrhenius, views_->PtArrhenius};
  for (int c = 1; c <= 3; ++c) {
    carrier::SeriesChart* chart = charts_[static_cast<std::size_t>(c)];
    carrier::AnalysisChartView view;
    view.chart = chart->objectName().toStdString();
    // The zoomer's index 0 is its base, the unzoomed view, so a zoom is stored only above that.
    if (chart->Zoomer()->zoomRectIndex() > 0) {
      const QRectF r = chart->Zoomer()->zoomRect();
      // The order is left, right, top, bottom. RestoreChartViews rebuilds the corners from it:
      // {300, 400, 1, 5} becomes (300, 1) and (400, 5). Both places must change together.
      view.zoom = std::array<double, 4>{r.left(), r.right(), r.top(), r.bottom()};
    }
    if (const carrier::ArrheniusView* a2 = arrhenius[c]) {
      view.arrhenius = a2->Enabled();
      view.arrheniusRange = a2->Range();
      view.arrheniusPower = a2->TemperaturePower();
    }
    a.charts.push_back(view);
  }
  // The physics tabs' charts where zoomed in: an analysis without any reads as before.
  for (const carrier::PhysicsChart* chart : PhysicsCharts()) {
    if (chart->Zoomer()->zoomRectIndex() == 0) continue;
    carrier::AnalysisChartView view;
    view.chart = chart->objectName().toStdString();
    const QRectF r = chart->Zoomer()->zoomRect();
    view.zoom = std::array<double, 4>{r.left(), r.right(), r.top(), r.bottom()};
    a.charts.push_back(view);
  }
  return a;
}

std::vector<carrier::PhysicsChart*> TForm1::PhysicsCharts() const {
  return {views_->IonisationChart, views_->EnergyLevelChart, views_->TransportChart, views_->BandDiagram->Chart()};
}

void TForm1::RestoreAnalysis(const carrier::Analysis& a, const std::string& path) {
  // The measured data are read before anything is replaced: data that no longer
  // read leave the window as it was.
  std::unique_ptr<carrier::MeasuredData> data;
  if (a.measured) {
    try {
      data = std::make_unique<carrier::MeasuredData>(
          carrier::ParseMeasuredData(a.measured->text, a.measured->source, a.measured->options));
    } catch (const carrier::CommandError& e) {
      // Said of the analysis file, where the data now live.
      carrier::ResultFileError error(tr("解析ファイルを読み込めませんでした。").toStdString());
      error.AddDetail(carrier::detail_labels::kFile, path);
      error.AddDetail(carrier::detail_labels::kKey, "measured.text");
      // The error's message and its detail lines are joined with spaces into one text, so that
      // they fit in a single detail.
      std::string cause = e.what();
      for (const std::string& line : e.details()) cause += " " + line;
      error.AddDetail(carrier::detail_labels::kCause, cause);
      throw error;
    }
  }

  ModelOptions->Show(a.options);
  ModelOptions->DonorDegeneracyEdit->setText(QString::fromStdString(a.gD));
  ModelOptions->AcceptorDegeneracyEdit->setText(QString::fromStdString(a.gA));
  ModelOptions->StepEdit->setText(QString::fromStdString(a.step));
  // setText does not emit textEdited, so this does not write into Edit9. The connection the other
  // way does act: when the text of Edit9 changes afterwards, it is copied into this edit.
  ModelOptions->RangeFromEdit->setText(QString::fromStdString(a.from));
  ModelOptions->RangeToEdit->setText(QString::fromStdString(a.to));
  // After the range, which the To and Te fields mirror: the fields as they were typed.
  for (int k = 0; k < 11; ++k)
    fields_->SetFieldText(carrier::FieldOfEdit(k + 1), a.fields[static_cast<std::size_t>(k)]);

  carrier::ClearResults(*state_, Charts());
  if (a.results) {
    carrier::RestoreRun(*a.results, *state_);
    carrier::ShowResults(*state_, Charts());
  }
  // Raised whether or not a run was restored, since the former results are gone in both cases.
  ++state_->resultsRevision;
  std::vector<std::unique_ptr<carrier::SimulationState>> kept;
  for (const carrier::AnalysisRun& run : a.comparisons) {
    kept.push_back(std::make_unique<carrier::SimulationState>());
    carrier::RestoreRun(run, *kept.back());
  }
  views_->ReplaceReferences(kept);

  hallFactor_ = a.hallFactor;
  // data is set exactly when the analysis has measured data, because a failed parse has already
  // thrown.
  if (data != nullptr) {
    ShowMeasuredData(std::move(data), *a.measured);
  } else {
    // The fit is stopped and the views are given null before measuredData_ is released, as both
    // were working with those data.
    AbandonFit();
    measured_->Remove();
    views_->ShowMeasured(nullptr, nullptr);
    measuredData_.reset();
    measuredSource_.reset();
    lastFit_.reset();
    if (fitDialog_ != nullptr) fitDialog_->Clear();
  }
  if (a.fit && measuredData_ != nullptr) {
    MakeFitDialog();
    fitDialog_->Tick(*measuredData_, a.fit->parameters, a.fit->quantities);
    if (a.fit->result) {
      // Kept in lastFit_ before it is shown, because views_ receives a raw pointer to it and the
      // next save reads it from there.
      lastFit_ = std::make_unique<carrier::FitResult>(*a.fit->result);
      fitDialog_->ShowResult(*lastFit_);
      measured_->ShowFit(lastFit_->curve);
      views_->ShowMeasured(measuredData_.get(), lastFit_.get());
    }
  }

  // A page index beyond the tabs present leaves the current page in front.
  if (a.page < PageControl1->count()) PageControl1->setCurrentIndex(a.page);
  views_->NeutralShareLog->setChecked(a.neutralShareLog);
  if (a.transportView < views_->TransportViewBox->count()) views_->TransportViewBox->setCurrentIndex(a.transportView);
  // The charts redraw their new points at the next pass of the event loop, back
  // to the whole data; the views go on top of that.
  if (a.arrheniusOnMeasured) {
    views_->ArrheniusOnMeasured->setChecked(true);
  } else {
    // Found by object name, so the name must stay the same where the menu creates this action.
    views_->AnalysisMenu->findChild<QAction*>(QStringLiteral("ArrheniusOnModel"))->setChecked(true);
  }
  // A copy, because the queued call runs after this function has returned, when the caller's
  // analysis may be gone; ReadAndRestoreAnalysis passes a temporary.
  const std::vector<carrier::AnalysisChartView> views = a.charts;
  QMetaObject::invokeMethod(
      this, [this, views] { RestoreChartViews(views); }, Qt::QueuedConnection);
}

void TForm1::RestoreChartViews(const std::vector<carrier::AnalysisChartView>& views) {
  // Physics charts are stored only when zoomed, so all of them go back to their whole data before
  // the stored zooms are applied.
  for (carrier::PhysicsChart* chart : PhysicsCharts()) chart->ResetZoom();
  for (const carrier::AnalysisChartView& view : views) {
    for (carrier::PhysicsChart* chart : PhysicsCharts()) {
      if (chart->objectName().toStdString() != view.chart || !view.zoom) continue;
      const auto& z = *view.zoom;
      chart->Zoomer()->zoom(QRectF(QPointF(z[0], z[2]), QPointF(z[1], z[3])));
    }
    // Looks for a chart numbered 1 to 3 by object name. A physics chart handled above matches none
    // of them, ends with c at 4 and is skipped below.
    int c = 1;
    while (c <= 3 && charts_[static_cast<std::size_t>(c)]->objectName().toStdString() != view.chart) ++c;
    if (c > 3) continue;  // a chart of a later version: nothing to show it on
    carrier::SeriesChart* chart = charts_[static_cast<std::size_t>(c)];
    if (c >= 2) {
      QAction* toggle = c == 2 ? views_->ArrheniusNt : views_->ArrheniusPt;
      carrier::ArrheniusView* arrhenius = c == 2 ? views_->NtArrhenius : views_->PtArrhenius;
      toggle->setChecked(view.arrhenius);
      const struct {
        const char* name;
        double power;
      } kPowers[] = {{"ArrheniusPlain", 0}, {"ArrheniusT32", 1.5}, {"ArrheniusT34", 0.75}};
      // 0, 1.5 and 0.75 are exact in binary, so == is reliable here; another power triggers
      // nothing. The actions are shared by charts 2 and 3: if both stored 1.5, the first triggers
      // ArrheniusT32 and the second finds it checked.
      for (const auto& p : kPowers) {
        auto* power = views_->AnalysisMenu->findChild<QAction*>(QString::fromLatin1(p.name));
        if (power != nullptr && p.power == view.arrheniusPower && !power->isChecked()) power->trigger();
      }
      if (view.arrhenius && view.arrheniusRange)
        arrhenius->FitRange(view.arrheniusRange->first, view.arrheniusRange->second);
    }
    // Reset first, so that a stored zoom does not build on an earlier one and a view without a
    // zoom shows the whole data.
    chart->ResetZoom();
    if (view.zoom) {
      const auto& z = *view.zoom;
      chart->Zoomer()->zoom(QRectF(QPointF(z[0], z[2]), QPointF(z[1], z[3])));
    }
  }
}

void TForm1::SaveAnalysis1Click() {
  std::string path;
  if (analysisFileChooser_) {
    if (!analysisFileChooser_(path)) return;
  } else {
    const QString folder = settings_ != nullptr ? settings_->LastFolder(QStringLiteral("analysis")) : QString();
    QString name = QFileDialog::getSaveFileName(this, tr("解析を保存"), folder, tr("解析ファイル (*.carriersim)"));
    if (name.isEmpty()) return;
    // "run1" becomes "run1.carriersim", while "run1.dat" keeps its own suffix.
    if (QFileInfo(name).suffix().isEmpty()) name += QStringLiteral(".") + kAnalysisSuffix;
    carrier::RememberFolder(settings_, QStringLiteral("analysis"), name);
    path = QFile::encodeName(name).toStdString();
  }
  carrier::WriteAnalysisFile(path, CurrentAnalysis());
  statusBar()->showMessage(tr("解析を保存しました: %1").arg(QFile::decodeName(path.c_str())));
}

void TForm1::OpenAnalysis1Click() {
  // Opening replaces the results as Open does: the same question first.
  if (!carrier::AskOverwrite(*state_, Prompt())) return;
  std::string path;
  if (!ChooseFile(analysisFileChooser_, QStringLiteral("analysis"), tr("解析を開く"),
                  tr("解析ファイル (*.carriersim);;すべて (*)"), path))
    return;
  ReadAndRestoreAnalysis(path);
}

// For a path that is already known: the same question as OpenAnalysis1Click, without the file
// dialog.
void TForm1::OpenAnalysisAt(const std::string& path) {
  if (!carrier::AskOverwrite(*state_, Prompt())) return;
  ReadAndRestoreAnalysis(path);
}

// Does not ask before replacing results, so each caller must have done so. The message comes last
// and appears only if neither reading nor restoring threw.
void TForm1::ReadAndRestoreAnalysis(const std::string& path) {
  RestoreAnalysis(carrier::ReadAnalysisFile(path), path);
  statusBar()->showMessage(tr("解析を開きました: %1").arg(QFile::decodeName(path.c_str())));
}
