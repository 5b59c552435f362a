#pragma once
// The fit of dopant parameters to measured data: which parameters to fit, the
// table of results with standard errors and correlations, and the residuals.
// The window does the work; this only shows it.
#include <vector>

#include <QDialog>

#include "simulation/fit/dopant_fit.h"

class QCheckBox;
class QLabel;
class QPushButton;
class QTableWidget;
class QwtPlot;
class QwtPlotCurve;

namespace carrier {

class FitDialog : public QDialog {
  Q_OBJECT

 public:
  explicit FitDialog(QWidget* parent);

  // The parameters ticked, as indices into Ed1..Na2.
  std::vector<int> Chosen() const;
  void ShowResult(const FitResult& result, const std::vector<double>& temperatures);
  void Clear();
  // Ticks what fits the data's carrier type (Ed1, Nd1 for n; Ea1, Na1 for p), nothing else.
  void TickFor(bool electrons);

  QCheckBox* ParameterChecks[kFitParameterCount];
  QPushButton* FitButton;
  QPushButton* ApplyButton;  // the fitted values into the fields, then Run
  QTableWidget* ResultTable;
  QTableWidget* CorrelationTable;
  QLabel* Summary;
  QwtPlot* ResidualPlot;

 private:
  QwtPlotCurve* residuals_;
};

}  // namespace carrier
