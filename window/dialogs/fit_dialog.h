#pragma once
// The fit to measured data: which quantities and which parameters to fit, the
// table of results with standard errors and correlations, and the residuals.
// The window does the work; this only shows it.
#include <vector>

#include <QDialog>

#include "simulation/fit/dopant_fit.h"

class QCheckBox;
class QLabel;
class QPushButton;
class QSplitter;
class QVBoxLayout;
class QTableWidget;
class QwtPlot;
class QwtPlotCurve;

namespace carrier {

class FitDialog : public QDialog {
  Q_OBJECT

 public:
  explicit FitDialog(QWidget* parent);

  // The parameters ticked, as indices into Ed1..r_p.
  std::vector<int> Chosen() const;
  // The quantities ticked.
  std::vector<MeasuredQuantity> ChosenQuantities() const;
  void ShowResult(const FitResult& result);
  void Clear();
  // While a fit runs: Fit and Apply wait, Cancel and the progress line show.
  void ShowRunning(bool running);
  // The running fit's last solver step and its chi-square.
  void ShowProgress(int step, double chi2);
  // Offers the data's quantities and ticks what fits them (DefaultFitQuantities,
  // but the file's RH, rho and mu in place of a density read from RH; then the
  // parameters DefaultFitParameters gives for the carrier type), nothing else.
  void TickFor(const MeasuredData& data);
  // Ticks exactly these (an analysis reopened); the data's quantities as TickFor offers them.
  void Tick(const MeasuredData& data, const std::vector<int>& parameters,
            const std::vector<MeasuredQuantity>& quantities);

  std::vector<QCheckBox*> ParameterChecks;  // one per fit parameter, in its order
  QCheckBox* QuantityChecks[4];             // the density, RH, rho, mu
  QPushButton* FitButton;
  QPushButton* CancelButton;  // stops a running fit; what was shown stays
  QLabel* Progress;
  QPushButton* ApplyButton;  // the fitted values into the fields, then Run
  QPushButton* CloseButton;
  QTableWidget* ResultTable;
  QTableWidget* CorrelationTable;
  QLabel* Summary;
  QwtPlot* ResidualPlot;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  // The quantities' and parameters' ticks; Fit, Apply and Close; the tables in a
  // splitter, and the residuals below them.
  void BuildChoices(QVBoxLayout& layout);
  void BuildButtons(QVBoxLayout& layout);
  QSplitter* BuildResults(QVBoxLayout& layout);
  void BuildResidualPlot(QSplitter& split);

  QwtPlotCurve* residuals_[4];   // per quantity: the density, RH, rho, mu
  bool electrons_ = true;        // the data's carrier: the density's name, n or p
  bool applyBeforeRun_ = false;  // Apply's state before a fit started
};

}  // namespace carrier
