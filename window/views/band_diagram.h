#pragma once
// The band diagram at a chosen temperature: Ec, Ev, every donor and acceptor
// level, EF and Ei as horizontal lines, each named with its value in eV, at a
// stored record picked with a slider or by typing a temperature.
#include <QString>
#include <QWidget>

#include "simulation/analysis/energy_levels.h"
#include "simulation/state.h"

class QLabel;
class QLineEdit;
class QSlider;

namespace carrier {

class PhysicsChart;

class BandDiagramView : public QWidget {
  Q_OBJECT

 public:
  explicit BandDiagramView(const QLocale& locale, QWidget* parent = nullptr);

  // New results: the diagram stays at the temperature shown (300 K at first).
  void ResultsChanged(const SimulationState& s);
  // Moves to the stored record nearest T; false when there is none.
  bool ShowTemperature(double T);

  const BandDiagram& Shown() const { return shown_; }
  PhysicsChart* Chart() const { return chart_; }
  QSlider* Slider() const { return slider_; }
  QLineEdit* TemperatureField() const { return field_; }
  QLabel* Caption() const { return caption_; }

 private:
  void ShowRecord(int index);
  void FieldEntered();

  const SimulationState* state_ = nullptr;
  BandDiagram shown_;
  double wantedT_ = 300;
  PhysicsChart* chart_;
  QSlider* slider_;
  QLineEdit* field_;
  QLabel* caption_;
  char decimalSeparator_;
};

}  // namespace carrier
