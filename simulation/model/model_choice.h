#pragma once
// What a user may choose beyond the model's own silicon: the material, the
// statistics of the free carriers, the degeneracy factors, the ionisation model of
// each species and the temperature step. A default ModelChoice is the model as it
// always was, bit for bit.
#include <string>
#include <vector>

namespace carrier {

enum class Statistics { kBoltzmann, kFermiDirac };

// How a dopant species ionises: an isolated level (the model's), or the
// doping-dependent model of Altermatt et al. 2006 with its parameters for one
// element (silicon only).
enum class IonisationModel { kIsolatedLevel, kAltermattP, kAltermattAs, kAltermattB };

// Band-gap narrowing by heavy doping: none (the model's), or the unified apparent
// narrowing of silicon of Klaassen, Slotboom and de Graaff 1992, half of it lowering
// Ec and half raising Ev (silicon only).
enum class GapNarrowing { kNone, kKlaassen };

// The mobility of the free carriers, for the conductivity and the Hall coefficient:
// none (no transport, the model's), scattering mechanisms combined by
// Matthiessen's rule with the material's parameters (lattice, Brooks-Herring
// ionised impurities, Erginsoy neutral impurities), or the empirical silicon
// mobility of Arora, Hauser and Roulston 1982 (silicon only). The carrier
// statistics are the same whichever is chosen.
enum class MobilityModel { kNone, kScattering, kArora, kKlaassen };

// One carrier's scattering parameters; 0 where the material gives none.
struct CarrierTransportParameters {
  double latticeMobility300 = 0;  // cm^2/Vs at 300 K, lattice scattering alone
  double latticeExponent = 0;     // muL(T) = muL300 (T / 300)^-exponent
  double conductivityMass = 0;    // m0, for the impurity scattering
  // The values a crystal of the material can physically have, for judging a fit:
  // 0 where the material says none, and then its own value +-15 % (mobility) or
  // +-0.5 (exponent).
  double mobilityLowest = 0, mobilityHighest = 0;
  double exponentLowest = 0, exponentHighest = 0;
};

struct MaterialDefinition {
  std::string name;
  double electronMass = 0;                       // m0: density-of-states mass of one conduction-band minimum
  double conductionMinima = 0;                   // equivalent minima
  double holeMass = 0;                           // m0: density-of-states mass of the valence band
  double Eg0eV = 0, alphaEVPerK = 0, betaK = 0;  // Eg(T) = Eg0 - alpha T^2 / (T + beta)
  double gD = 2, gA = 4;                         // degeneracy factors of donors and acceptors
  // Where the isolated-level model stops describing a dopant species; 0 when unknown.
  double mottDonorsCm3 = 0, mottAcceptorsCm3 = 0;
  // Silicon only: the masses of Green 1990 that follow the temperature.
  bool greenSiliconMasses = false;
  // The model's own silicon: its older constants and masses, taken as they are.
  bool modelSilicon = false;
  // Transport: the static relative permittivity and each carrier's scattering.
  double relativePermittivity = 0;
  CarrierTransportParameters electronTransport, holeTransport;
};

// "Si" (the default), "Si-lit", "Ge", "GaAs", "4H-SiC"; nullptr for another name.
const MaterialDefinition* FindBuiltInMaterial(const std::string& name);
const std::vector<MaterialDefinition>& BuiltInMaterials();
const MaterialDefinition& ModelSilicon();

struct ModelChoice {
  MaterialDefinition material = ModelSilicon();
  Statistics statistics = Statistics::kBoltzmann;
  double gD = 0, gA = 0;  // 0: the material's
  double stepK = 0.1;
  IonisationModel donorModel[2] = {IonisationModel::kIsolatedLevel, IonisationModel::kIsolatedLevel};
  IonisationModel acceptorModel[2] = {IonisationModel::kIsolatedLevel, IonisationModel::kIsolatedLevel};
  GapNarrowing gapNarrowing = GapNarrowing::kNone;
  // Transport sits on top of the carrier statistics: it changes no density, so
  // IsDefault() does not look at it.
  MobilityModel mobility = MobilityModel::kNone;
  // The Hall factors of electrons and holes, or, by mechanism, each carrier's from
  // what limits its mobility (3 pi / 8 lattice, 315 pi / 512 ionised impurities, 1
  // neutral impurities).
  double hallFactorN = 1, hallFactorP = 1;
  bool hallFactorByMechanism = false;

  bool TransportOn() const { return mobility != MobilityModel::kNone; }
  double DonorDegeneracy() const { return gD != 0 ? gD : material.gD; }
  double AcceptorDegeneracy() const { return gA != 0 ? gA : material.gA; }
  // The model's own silicon with Boltzmann statistics and isolated levels: the one
  // choice that keeps the absolute tolerance of the bisection.
  bool KeepsModelTolerance() const;
  // Every part as a default ModelChoice has it.
  bool IsDefault() const;
  // What the caption shows of a non-default choice, e.g. "GaAs, Fermi-Dirac"; empty for the default.
  std::string Summary() const;
};

// Why the choice's ionisation models do not fit its material and species, in
// English for the batch programs; empty when they do. Altermatt's models are for
// silicon only, P and As for donors, B for acceptors.
std::string IonisationModelProblem(const ModelChoice& choice);
// Why the gap narrowing does not fit the material (silicon only), in English; empty when it does.
std::string GapNarrowingProblem(const ModelChoice& choice);

const char* StatisticsName(Statistics s);  // "boltzmann", "fermi-dirac"
bool ParseStatistics(const std::string& text, Statistics& out);
const char* IonisationModelName(IonisationModel m);  // "level", "altermatt-P", ...
bool ParseIonisationModel(const std::string& text, IonisationModel& out);
const char* GapNarrowingName(GapNarrowing g);  // "none", "klaassen"
bool ParseGapNarrowing(const std::string& text, GapNarrowing& out);
const char* MobilityModelName(MobilityModel m);  // "none", "scattering", "arora"
bool ParseMobilityModel(const std::string& text, MobilityModel& out);
// Every name each of those takes, in order: what the front ends offer and name
// when they refuse a text.
const std::vector<std::string>& StatisticsNames();
const std::vector<std::string>& IonisationModelNames();
const std::vector<std::string>& GapNarrowingNames();
const std::vector<std::string>& MobilityModelNames();
const std::vector<std::string>& BuiltInMaterialNames();  // "Si", "Si-lit", ...
// "a, b, c".
std::string JoinedNames(const std::vector<std::string>& names);
// Why the mobility model does not fit the material, in English; empty when it does:
// Arora's is for silicon, the scattering model needs the material's parameters.
std::string MobilityModelProblem(const ModelChoice& choice);

}  // namespace carrier
