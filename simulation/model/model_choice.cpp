/*
 * Holds the built-in materials, tells how far a ModelChoice departs from the default, and turns
 * the model enums into names and back. The materials are built once on first use, and the lookup,
 * the default test and the list of names share that one list. Parsing and the lists of names both
 * run the name functions over the arrays of enumerators, so a text that is listed is also one that
 * is read. The functions ending in Problem return the reason a choice cannot be used, or an empty
 * string, and leave it to the caller to act on it.
 */
#include "simulation/model/model_choice.h"

#include <cmath>
#include <initializer_list>
#include <string>

#include "simulation/base/text_formats.h"

namespace carrier {

namespace {

// Transport parameters (docs/model.md, "Transport"): the low-doping mobilities at
// 300 K of the widely quoted data collections, lattice exponents, conductivity
// masses and static permittivities.
void SetTransport(MaterialDefinition& m, double epsilonR, CarrierTransportParameters electrons,
                  CarrierTransportParameters holes) {
  m.relativePermittivity = epsilonR;
  // The braced values passed in are mobility, lattice exponent and conductivity mass, in that
  // order. All are doubles, so a swapped pair would compile without complaint.
  m.electronTransport = electrons;
  m.holeTransport = holes;
}

// Silicon: 1400 and 450 cm^2/Vs; exponents 2.42 and 2.20 (Jacoboni et al. 1977,
// Canali et al. 1975); conductivity masses 0.26 and 0.39 m0; 11.7.
void SetSiliconTransport(MaterialDefinition& m) { SetTransport(m, 11.7, {1400, 2.42, 0.26}, {450, 2.20, 0.39}); }

// The default material. Its degeneracies are not set here and keep the struct's defaults.
MaterialDefinition MakeModelSilicon() {
  MaterialDefinition m;
  m.name = "Si";
  // The model's masses are kept in kg (material.cpp); these relative values only
  // describe it (3.00597e-31 and 5.00995e-31 kg over m0).
  m.electronMass = 0.32999;
  m.conductionMinima = 6;
  m.holeMass = 0.54998;
  m.Eg0eV = 1.17;
  m.alphaEVPerK = 4.73e-4;
  m.betaK = 636;
  m.mottDonorsCm3 = 3.74e18;
  m.mottAcceptorsCm3 = 4.06e18;
  // With this flag SetMaterialConstants takes its own fixed masses and gap figures and ignores the
  // ones above. Editing those changes what is described and what SameMaterial compares, but no
  // density.
  m.modelSilicon = true;
  SetSiliconTransport(m);
  return m;
}

// Sources and derivations: docs/model.md, "The built-in materials". The masses are those that give
// the source's Nc(300 K) and Nv(300 K) with CODATA constants.
std::vector<MaterialDefinition> MakeBuiltIns() {
  // The order matters: ModelSilicon takes the first entry, and the list of names follows the same
  // sequence.
  std::vector<MaterialDefinition> all;
  all.push_back(MakeModelSilicon());

  MaterialDefinition si;
  si.name = "Si-lit";
  // Green 1990: electrons' transverse mass 0.1905 m0 Eg(0)/Eg(T), longitudinal
  // 0.9163 m0, six minima; holes his rational fit, scaled to Nv(300 K) = 2.66e19.
  si.electronMass = 0.32142;  // at 0 K; follows the temperature
  si.conductionMinima = 6;
  si.holeMass = 1.0385;  // at 300 K; follows the temperature
  si.Eg0eV = 1.170;      // Thurmond 1975
  si.alphaEVPerK = 4.73e-4;
  si.betaK = 636;
  si.mottDonorsCm3 = 3.74e18;
  si.mottAcceptorsCm3 = 4.06e18;
  // Makes DensityOfStatesMasses work out both masses at each temperature, so the two mass figures
  // above do not enter its result.
  si.greenSiliconMasses = true;
  SetSiliconTransport(si);
  all.push_back(si);

  MaterialDefinition ge;
  ge.name = "Ge";
  // The mass is that of one minimum, so the total is first divided by their number. At 300 K,
  // 1.98e15 x 300^1.5 = 1.03e19, or 2.57e18 for each of four; a mass of m0 gives about 2.51e19,
  // and (2.57e18 / 2.51e19)^(2/3) = 0.219. Changing conductionMinima alone would therefore change
  // Nc.
  ge.electronMass = 0.219016439463;  // Nc = 1.98e15 T^1.5 cm^-3 over four L minima
  ge.conductionMinima = 4;
  // The valence band is treated as a single one, so nothing is divided: 4.99e18 at 300 K gives
  // (0.199)^(2/3) = 0.341.
  ge.holeMass = 0.34060739317;  // Nv = 9.6e14 T^1.5 cm^-3
  ge.Eg0eV = 0.742;
  ge.alphaEVPerK = 4.8e-4;
  ge.betaK = 235;
  ge.mottDonorsCm3 = 2.9e17;
  ge.mottAcceptorsCm3 = 1.1e18;
  SetTransport(ge, 16.2, {3900, 1.66, 0.12}, {1900, 2.33, 0.21});
  all.push_back(ge);

  MaterialDefinition gaas;
  gaas.name = "GaAs";
  gaas.electronMass = 0.0705262131986;  // Nc(300 K) = 4.7e17 cm^-3, one minimum
  gaas.conductionMinima = 1;
  gaas.holeMass = 0.504793398427;  // Nv(300 K) = 9.0e18 cm^-3
  gaas.Eg0eV = 1.519;
  gaas.alphaEVPerK = 5.405e-4;
  gaas.betaK = 204;
  gaas.mottDonorsCm3 = 1.9e16;
  gaas.mottAcceptorsCm3 = 7.1e18;
  SetTransport(gaas, 12.9, {8500, 2.1, 0.063}, {400, 2.2, 0.38});
  all.push_back(gaas);

  MaterialDefinition sic;
  sic.name = "4H-SiC";
  sic.electronMass = 0.36918834816;  // Nc = 3.25e15 T^1.5 cm^-3 over three M minima
  sic.conductionMinima = 3;
  sic.holeMass = 0.995942059394;  // Nv = 4.8e15 T^1.5 cm^-3
  sic.Eg0eV = 3.265;
  sic.alphaEVPerK = 6.5e-4;
  sic.betaK = 1300;
  sic.mottDonorsCm3 = 6.5e18;
  sic.mottAcceptorsCm3 = 1.3e20;
  SetTransport(sic, 9.7, {950, 2.4, 0.37}, {120, 2.15, 1.0});
  all.push_back(sic);
  return all;
}

std::string ShortNumber(double v) { return FormatPrintfG(v); }

// Exact equality is meant: an untouched copy of a built-in matches bit for bit, and any edited
// figure makes it another material. A new member that affects densities has to be compared here
// too, or IsDefault would overlook it.
bool SameMaterial(const MaterialDefinition& a, const MaterialDefinition& b) {
  return a.name == b.name && a.electronMass == b.electronMass && a.conductionMinima == b.conductionMinima &&
         a.holeMass == b.holeMass && a.Eg0eV == b.Eg0eV && a.alphaEVPerK == b.alphaEVPerK && a.betaK == b.betaK &&
         a.gD == b.gD && a.gA == b.gA && a.mottDonorsCm3 == b.mottDonorsCm3 &&
         a.mottAcceptorsCm3 == b.mottAcceptorsCm3 && a.greenSiliconMasses == b.greenSiliconMasses &&
         a.modelSilicon == b.modelSilicon;  // transport aside: it changes no density
}

}  // namespace

// The list is not changed after it is built, so references and pointers into it stay valid while
// the program runs.
const std::vector<MaterialDefinition>& BuiltInMaterials() {
  static const std::vector<MaterialDefinition> all = MakeBuiltIns();
  return all;
}

const MaterialDefinition& ModelSilicon() { return BuiltInMaterials().front(); }

// The match is exact, case included; null means no such built-in. The pointer refers to the shared
// list and is not the caller's to free.
const MaterialDefinition* FindBuiltInMaterial(const std::string& name) {
  for (const MaterialDefinition& m : BuiltInMaterials())
    if (m.name == name) return &m;
  return nullptr;
}

// Degeneracies and the temperature step are left out on purpose of this test. With gD = 3 and all
// else default it is still true while IsDefault is false, so SetMaterialConstants keeps
// relativeTolerance off but turns widenBracket on.
bool ModelChoice::KeepsModelTolerance() const {
  for (IonisationModel m : {donorModel[0], donorModel[1], acceptorModel[0], acceptorModel[1]})
    if (m != IonisationModel::kIsolatedLevel) return false;
  return material.modelSilicon && statistics == Statistics::kBoltzmann && gapNarrowing == GapNarrowing::kNone;
}

// The mobility model, the Hall factors and the transport parameters are not looked at. The step is
// compared exactly: 0.1 read from text matches, whereas a computed 0.3 - 0.2 is a slightly
// different double and does not.
bool ModelChoice::IsDefault() const {
  return KeepsModelTolerance() && SameMaterial(material, ModelSilicon()) && DonorDegeneracy() == 2 &&
         AcceptorDegeneracy() == 4 && stepK == 0.1;
}

std::string IonisationModelProblem(const ModelChoice& choice) {
  // Donors come first, then acceptors; the test i < 2 below depends on this order.
  const IonisationModel all[4] = {choice.donorModel[0], choice.donorModel[1], choice.acceptorModel[0],
                                  choice.acceptorModel[1]};
  // Silicon is recognised by its flags, not by its name. ParseMaterialJson sets neither flag, so a
  // user's material does not count as silicon here.
  const bool silicon = choice.material.modelSilicon || choice.material.greenSiliconMasses;
  // The material is judged before the sites, so a boron model on a GaAs donor is answered with the
  // material's message.
  for (IonisationModel m : all)
    if (m != IonisationModel::kIsolatedLevel && !silicon) return "Altermatt's model is for silicon (Si or Si-lit) only";
  for (int i = 0; i < 4; ++i) {
    const bool boron = all[i] == IonisationModel::kAltermattB;
    const bool donor = i < 2;
    // A donor may have anything but boron, an acceptor only the isolated level or boron. For
    // kAltermattP in acceptorModel[0], i is 2 and donor is false; it is neither the level nor
    // boron, so it is refused.
    if ((donor && boron) || (!donor && all[i] != IonisationModel::kIsolatedLevel && !boron))
      return "P and As are donors (Nd1, Nd2), B an acceptor (Na1, Na2)";
  }
  return "";
}

std::string GapNarrowingProblem(const ModelChoice& choice) {
  const bool silicon = choice.material.modelSilicon || choice.material.greenSiliconMasses;
  if (choice.gapNarrowing != GapNarrowing::kNone && !silicon)
    return "the gap narrowing of Klaassen et al. is for silicon (Si or Si-lit) only";
  return "";
}

// Names the material and then only what differs from the default. Si-lit with Fermi-Dirac
// statistics and all else default gives "Si-lit, Fermi-Dirac". The mobility model is not
// mentioned, so a choice that differs in that alone gives an empty string.
std::string ModelChoice::Summary() const {
  if (IsDefault()) return "";
  std::string s = material.name;
  if (statistics == Statistics::kFermiDirac) s += ", Fermi-Dirac";
  // Both degeneracies are shown when either differs, so that the pair can be read together.
  if (DonorDegeneracy() != 2 || AcceptorDegeneracy() != 4) {
    s += ", gD " + ShortNumber(DonorDegeneracy()) + ", gA " + ShortNumber(AcceptorDegeneracy());
  }
  for (IonisationModel m : {donorModel[0], donorModel[1], acceptorModel[0], acceptorModel[1]}) {
    if (m != IonisationModel::kIsolatedLevel) {
      s += ", Altermatt";
      // One mention is enough, however many of the four levels use the model.
      break;
    }
  }
  if (gapNarrowing == GapNarrowing::kKlaassen) s += ", gap narrowing";
  if (stepK != 0.1) s += ", step " + ShortNumber(stepK) + " K";
  return s;
}

// This text is also what ParseStatistics accepts, so rewording it changes which input is
// understood.
const char* StatisticsName(Statistics s) { return s == Statistics::kFermiDirac ? "fermi-dirac" : "boltzmann"; }

namespace {

// These arrays are what the parsers and the name lists run through, in this order. An enumerator
// left out here can be neither read nor listed, even if its name function knows it.
constexpr Statistics kEveryStatistics[] = {Statistics::kBoltzmann, Statistics::kFermiDirac};
constexpr IonisationModel kEveryIonisationModel[] = {IonisationModel::kIsolatedLevel, IonisationModel::kAltermattP,
                                                     IonisationModel::kAltermattAs, IonisationModel::kAltermattB};
constexpr GapNarrowing kEveryGapNarrowing[] = {GapNarrowing::kNone, GapNarrowing::kKlaassen};
constexpr MobilityModel kEveryMobilityModel[] = {MobilityModel::kNone, MobilityModel::kScattering,
                                                 MobilityModel::kArora, MobilityModel::kKlaassen};

// The array is taken by reference so that its length is deduced and there is no count to keep in
// step.
template <typename Choice, std::size_t N>
std::vector<std::string> NamesOf(const Choice (&choices)[N], const char* (*name)(Choice)) {
  std::vector<std::string> names;
  for (Choice c : choices) names.emplace_back(name(c));
  return names;
}

// The choice whose name `text` is; false (out unchanged) for any other text.
template <typename Choice, std::size_t N>
bool ParseByName(const std::string& text, const Choice (&choices)[N], const char* (*name)(Choice), Choice& out) {
  // Matching is exact, so "Boltzmann" with a capital is not taken for "boltzmann".
  for (Choice c : choices) {
    if (text == name(c)) {
      out = c;
      return true;
    }
  }
  return false;
}

}  // namespace

bool ParseStatistics(const std::string& text, Statistics& out) {
  return ParseByName(text, kEveryStatistics, StatisticsName, out);
}

const char* IonisationModelName(IonisationModel m) {
  // There is no default label, so compilers that check enum switches can point out a new
  // enumerator without a case. The isolated level leaves the switch and gets the text after it.
  switch (m) {
    case IonisationModel::kAltermattP:
      return "altermatt-P";
    case IonisationModel::kAltermattAs:
      return "altermatt-As";
    case IonisationModel::kAltermattB:
      return "altermatt-B";
    case IonisationModel::kIsolatedLevel:
      break;
  }
  return "level";
}

bool ParseIonisationModel(const std::string& text, IonisationModel& out) {
  return ParseByName(text, kEveryIonisationModel, IonisationModelName, out);
}

// The mobility models use the words "none" and "klaassen" too. They do not clash, because each
// parser searches only its own array.
const char* GapNarrowingName(GapNarrowing g) { return g == GapNarrowing::kKlaassen ? "klaassen" : "none"; }

bool ParseGapNarrowing(const std::string& text, GapNarrowing& out) {
  return ParseByName(text, kEveryGapNarrowing, GapNarrowingName, out);
}

const char* MobilityModelName(MobilityModel m) {
  switch (m) {
    case MobilityModel::kScattering:
      return "scattering";
    case MobilityModel::kArora:
      return "arora";
    case MobilityModel::kKlaassen:
      return "klaassen";
    case MobilityModel::kNone:
      break;
  }
  return "none";
}

bool ParseMobilityModel(const std::string& text, MobilityModel& out) {
  return ParseByName(text, kEveryMobilityModel, MobilityModelName, out);
}

// The lists below are built on first call and then shared, so callers may keep the reference.
const std::vector<std::string>& StatisticsNames() {
  static const std::vector<std::string> names = NamesOf(kEveryStatistics, StatisticsName);
  return names;
}
const std::vector<std::string>& IonisationModelNames() {
  static const std::vector<std::string> names = NamesOf(kEveryIonisationModel, IonisationModelName);
  return names;
}
const std::vector<std::string>& GapNarrowingNames() {
  static const std::vector<std::string> names = NamesOf(kEveryGapNarrowing, GapNarrowingName);
  return names;
}
const std::vector<std::string>& MobilityModelNames() {
  static const std::vector<std::string> names = NamesOf(kEveryMobilityModel, MobilityModelName);
  return names;
}

const std::vector<std::string>& BuiltInMaterialNames() {
  // The lambda is called at once, so the whole list is filled within the static's one
  // initialisation, which C++ guards against concurrent first calls.
  static const std::vector<std::string> names = [] {
    std::vector<std::string> v;
    for (const MaterialDefinition& m : BuiltInMaterials()) v.push_back(m.name);
    return v;
  }();
  return names;
}

std::string JoinedNames(const std::vector<std::string>& names) {
  std::string joined;
  // The separator goes before each name once something has been joined, so none trails and an
  // empty list gives an empty string.
  for (const std::string& n : names) joined += (joined.empty() ? "" : ", ") + n;
  return joined;
}

std::string MobilityModelProblem(const ModelChoice& choice) {
  const MaterialDefinition& m = choice.material;
  if (choice.mobility == MobilityModel::kArora && !(m.modelSilicon || m.greenSiliconMasses))
    return "the mobility of Arora et al. is for silicon (Si or Si-lit) only";
  if (choice.mobility == MobilityModel::kKlaassen && !(m.modelSilicon || m.greenSiliconMasses))
    return "Klaassen's mobility is for silicon (Si or Si-lit) only";
  // This model works from the material's own parameters, so it is open to any material that has
  // them, not just silicon.
  if (choice.mobility == MobilityModel::kScattering) {
    for (const CarrierTransportParameters* t : {&m.electronTransport, &m.holeTransport})
      if (!(t->latticeMobility300 > 0 && t->conductivityMass > 0 && t->latticeExponent >= 0))
        return "the material " + m.name + " has no mobility parameters (mu_lattice_300, conductivity_mass)";
    if (!(m.relativePermittivity > 0)) return "the material " + m.name + " has no relative_permittivity";
  }
  // Checked for every mobility model, kNone included. The finiteness test is needed because
  // infinity passes > 0, while NaN already fails it.
  if (!(choice.hallFactorN > 0 && choice.hallFactorP > 0 && std::isfinite(choice.hallFactorN) &&
        std::isfinite(choice.hallFactorP)))
    return "the Hall factors must be positive numbers";
  return "";
}

}  // namespace carrier
