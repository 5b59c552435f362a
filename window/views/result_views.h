#pragma once
// The views added to the window beside its three charts: the ionisation,
// energy-level and transport tabs, the Arrhenius option of the nT and pT charts, the grey
// comparison curves and the validity zones on the EF chart. They follow the
// results through one call after every command.
#include <memory>
#include <vector>

#include <QObject>

#include "simulation/fit/dopant_fit.h"
#include "simulation/fit/measured_data.h"
#include "simulation/state.h"

class QAction;
class QComboBox;
class QMenu;
class QLocale;
class QMenuBar;
class QTabWidget;
class QWidget;

namespace carrier {

class ArrheniusView;
class BandDiagramView;
class PhysicsChart;
class ReferenceCurves;
class SeriesChart;
class ValidityZones;

class ResultViews : public QObject {
  Q_OBJECT

 public:
  // Appends the two tabs to pages and puts the menu "解析" before the menu of
  // beforeMenu (null: at the end).
  ResultViews(QTabWidget& pages, QMenuBar& menuBar, QAction* beforeMenu, SeriesChart& chart1, SeriesChart& chart2,
              SeriesChart& chart3);
  ~ResultViews() override;

  // Redraws what depends on the results, when they changed since drawn last.
  void ResultsChanged(const SimulationState& s);
  // Measured RH, rho and mu on the transport tab, and a fit through them; null
  // removes them. Both must outlive their showing.
  void ShowMeasured(const MeasuredData* data, const FitResult* fit);
  // The kept runs replaced by these (an analysis reopened), in their colours from the first.
  void ReplaceReferences(const std::vector<std::unique_ptr<SimulationState>>& states);

  QWidget *IonisationSheet, *EnergyLevelSheet, *BandDiagramSheet, *TransportSheet;
  BandDiagramView* BandDiagram;
  PhysicsChart *IonisationChart, *EnergyLevelChart, *TransportChart;
  QComboBox* TransportViewBox;  // resistivity, mobilities, Hall coefficient
  ArrheniusView *NtArrhenius, *PtArrhenius;
  QMenu* AnalysisMenu;
  QAction *ArrheniusNt, *ArrheniusPt, *KeepReference, *RemoveReference;
  QAction* ArrheniusOnMeasured;  // the Arrhenius lines fitted to the measured points (off: the model's)
  QAction* NeutralShareLog;      // the ionisation tab as log(1 - fraction)
  QMenu* RemoveOneReference;     // one entry per kept run, by its name
  ReferenceCurves& Reference() { return *reference_; }
  ValidityZones& Zones() { return *zones_; }

 private:
  // The ionisation, energy-level and band-diagram tabs; the transport tab; the
  // Analysis menu, with its Arrhenius choices.
  void BuildPhysicsTabs(QTabWidget& pages, const QLocale& locale);
  void BuildTransportTab(QTabWidget& pages, const QLocale& locale);
  void BuildAnalysisMenu(QMenuBar& menuBar, QAction* beforeMenu);
  void AddArrheniusChoices();
  void ReferencesChanged();
  void DrawPhysicsTabs();
  void DrawTransport();

  SeriesChart& chart1_;
  SeriesChart& chart2_;
  SeriesChart& chart3_;
  std::unique_ptr<ReferenceCurves> reference_;
  std::unique_ptr<ValidityZones> zones_;

  // The revision of the results the views were drawn from.
  bool drawn_ = false;
  const SimulationState* shown_ = nullptr;  // the state the views were drawn from last
  const MeasuredData* measured_ = nullptr;
  const FitResult* fit_ = nullptr;
  unsigned long long shownRevision_ = 0;
};

}  // namespace carrier
