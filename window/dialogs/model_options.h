#pragma once
// The option tab's choice of material, statistics, degeneracy factors, step,
// ionisation model and gap narrowing: what the next Run uses. Reading it never changes the state;
// Run takes it, Open shows what a file restored.
#include <functional>
#include <string>
#include <vector>

#include <QGroupBox>

#include "simulation/model/model_choice.h"

class QComboBox;
class QLineEdit;
class QPushButton;

class QGridLayout;

namespace carrier {

class ModelOptionsPanel : public QGroupBox {
  Q_OBJECT

 public:
  // Numbers are shown and read with the user's decimal separator.
  ModelOptionsPanel(QWidget* parent, char decimalSeparator);

  // The controls' choice. Throws CommandError naming the control ("gD", "gA",
  // "刻み") when a number cannot be read or is not positive.
  ModelChoice Choice() const;
  // The same without its number fields (their texts stand for themselves) and
  // unchecked: what an analysis file keeps of the controls.
  ModelChoice ShownChoice() const;
  // Shows a choice (a file's, after Open), adding a user's material to the list.
  void Show(const ModelChoice& choice);
  // Adds a material read from a file and selects it.
  void AddMaterial(const MaterialDefinition& material);

  QComboBox* MaterialBox;
  QPushButton* MaterialFileButton;
  QComboBox* StatisticsBox;
  QLineEdit *DonorDegeneracyEdit, *AcceptorDegeneracyEdit, *StepEdit;
  // The sweep's range, To and Te [K]: the window copies them into its To and Te fields.
  QLineEdit *RangeFromEdit, *RangeToEdit;
  QComboBox* IonisationBoxes[4];  // Nd1, Nd2, Na1, Na2
  QComboBox* GapNarrowingBox;     // none, Klaassen et al. 1992 (silicon)
  QComboBox* MobilityBox;         // none, scattering, Arora et al. 1982 (silicon)
  QComboBox* HallFactorBox;       // r = 1, by mechanism; a file's or a fit's factors added
  // The scattering model's lattice mobilities at 300 K and their exponents, as
  // the command line and Python name them: muL_n, muL_p [cm^2/Vs], beta_n,
  // beta_p. Empty for the material's own (shown greyed in the field); enabled
  // with the scattering model, the one that has them.
  QLineEdit* LatticeEdits[4];

  // Shows a choice's transport: its mobility model and Hall factors, and its
  // lattice mobilities where they differ from the material's (a fit's), which the
  // next Runs then use with this material.
  void ShowTransport(const ModelChoice& choice);

  // What ShowTransport changes, to put back as it was.
  struct TransportShown {
    int mobility = 0, hallFactor = 0, hallFactorCount = 0, material = 0;
    QString lattice[4];
    std::vector<MaterialDefinition> userMaterials;
  };
  TransportShown SaveTransport() const;
  void RestoreTransport(const TransportShown& shown);

 private:
  // The rows of the panel's grid: material and statistics; degeneracies, step and
  // range; the ionisation model of each species; gap narrowing, mobility and Hall factor.
  void AddRowLabel(QGridLayout& grid, const QString& text, int row);
  void BuildMaterialRows(QGridLayout& grid);
  void BuildNumberRows(QGridLayout& grid);
  void BuildIonisationRows(QGridLayout& grid);
  void BuildTransportRows(QGridLayout& grid);
  void BuildLatticeRow(QGridLayout& grid);
  void MaterialChanged();
  const MaterialDefinition& ShownMaterial() const;
  // The lattice fields' values into the choice: checked (throwing CommandError
  // naming the field) or, where `strict` is false, those that read.
  void ApplyLatticeFields(ModelChoice& choice, bool strict) const;

  std::vector<MaterialDefinition> userMaterials_;
  char separator_;
};

}  // namespace carrier
