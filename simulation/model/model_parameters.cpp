/*
 * Keeps one table of parameter rows and reaches a parameter's value through the accessor function
 * stored in its row. A name is looked up to find its row, then Get or Set calls that row's slot,
 * which returns the address of a double inside the caller's EnteredParameters or ModelChoice. Rows
 * with a null slot carry only a name, help text and sometimes a number rule. The table is built on
 * first use and not changed afterwards, so the pointers handed out by the lookup and by the fit's
 * list stay valid.
 */
#include "simulation/model/model_parameters.h"

#include "simulation/base/text_formats.h"
#include "simulation/base/user_text.h"

namespace carrier {

namespace {

// The member is a template argument, so each instantiation is an ordinary function whose address
// fits the slot pointer. The unnamed second parameter is there only to keep that common signature.
template <double EnteredParameters::*member>
double* Entered(EnteredParameters& e, ModelChoice&) {
  return &(e.*member);
}

// Goes through two member pointers, first the carrier and then its field:
// Transport<&M::holeTransport, &T::latticeExponent> gives the address of
// c.material.holeTransport.latticeExponent. The choice holds its material by value, so a write
// here leaves the built-in definitions alone.
template <CarrierTransportParameters MaterialDefinition::*carrier, double CarrierTransportParameters::*member>
double* Transport(EnteredParameters&, ModelChoice& c) {
  return &(c.material.*carrier.*member);
}

template <double ModelChoice::*member>
double* Choice(EnteredParameters&, ModelChoice& c) {
  return &(c.*member);
}

constexpr FitBounds kEnergyBounds{0, 1000, false, "0 meV", "1000 meV"};
// The numbers are log10 values, so 8 and 22 stand for 1E8 and 1E22. The texts are separate
// literals and have to be changed together with the numbers.
constexpr FitBounds kDensityBounds{8, 22, true, "1E8 cm^-3", "1E22 cm^-3"};
constexpr FitBounds kMobilityBounds{0, 6, true, "1 cm^2/Vs", "1E6 cm^2/Vs"};
constexpr FitBounds kExponentBounds{0, 5, false, "0", "5"};
constexpr FitBounds kHallBounds{0.5, 2.5, false, "0.5", "2.5"};
// Fills the field in rows whose fitIndex is -1. Its range has no width, so such a row needs real
// bounds before it can be fitted.
constexpr FitBounds kNoBounds{0, 0, false, "", ""};

using E = EnteredParameters;
using M = MaterialDefinition;
using T = CarrierTransportParameters;

// Each row is initialised by position, in the field order of ModelParameter. The fitIndex values
// must run 0, 1, 2 ... 13 down the table, because FittableParameters collects rows in table order
// and does not sort by the index.
std::vector<ModelParameter> MakeTable() {
  const char* const energy = UserTextSource("carrier", "ドナー・アクセプタのイオン化エネルギー");
  const char* const density = UserTextSource("carrier", "ドナー・アクセプタの密度");
  return {
      {"Ed1", "meV", ParameterKind::kDopant, ValueKind::kEnergyMeV, energy, 0, kEnergyBounds, Entered<&E::Ed1>},
      {"Ed2", "meV", ParameterKind::kDopant, ValueKind::kEnergyMeV, energy, 1, kEnergyBounds, Entered<&E::Ed2>},
      {"Ea1", "meV", ParameterKind::kDopant, ValueKind::kEnergyMeV, energy, 2, kEnergyBounds, Entered<&E::Ea1>},
      {"Ea2", "meV", ParameterKind::kDopant, ValueKind::kEnergyMeV, energy, 3, kEnergyBounds, Entered<&E::Ea2>},
      {"Nd1", "cm^-3", ParameterKind::kDopant, ValueKind::kDensityCm3, density, 4, kDensityBounds, Entered<&E::Nd1>},
      {"Nd2", "cm^-3", ParameterKind::kDopant, ValueKind::kDensityCm3, density, 5, kDensityBounds, Entered<&E::Nd2>},
      {"Na1", "cm^-3", ParameterKind::kDopant, ValueKind::kDensityCm3, density, 6, kDensityBounds, Entered<&E::Na1>},
      {"Na2", "cm^-3", ParameterKind::kDopant, ValueKind::kDensityCm3, density, 7, kDensityBounds, Entered<&E::Na2>},
      {"To", "K", ParameterKind::kRange, ValueKind::kTemperatureK, UserTextSource("carrier", "掃引の最初の温度"), -1,
       kNoBounds, Entered<&E::To>},
      {"Te", "K", ParameterKind::kRange, ValueKind::kTemperatureK, UserTextSource("carrier", "掃引の最後の温度"), -1,
       kNoBounds, Entered<&E::Te>},
      {"muL_n", "cm^2/Vs", ParameterKind::kTransport, ValueKind::kMobility,
       UserTextSource("carrier", "電子の 300 K の格子散乱移動度"), 8, kMobilityBounds,
       Transport<&M::electronTransport, &T::latticeMobility300>},
      {"muL_p", "cm^2/Vs", ParameterKind::kTransport, ValueKind::kMobility,
       UserTextSource("carrier", "正孔の 300 K の格子散乱移動度"), 9, kMobilityBounds,
       Transport<&M::holeTransport, &T::latticeMobility300>},
      {"beta_n", "", ParameterKind::kTransport, ValueKind::kExponent,
       UserTextSource("carrier", "電子の格子散乱移動度の温度指数 (muL = muL_300 (T/300)^-beta)"), 10, kExponentBounds,
       Transport<&M::electronTransport, &T::latticeExponent>},
      {"beta_p", "", ParameterKind::kTransport, ValueKind::kExponent,
       UserTextSource("carrier", "正孔の格子散乱移動度の温度指数"), 11, kExponentBounds,
       Transport<&M::holeTransport, &T::latticeExponent>},
      {"r_n", "", ParameterKind::kHallFactor, ValueKind::kHallFactor, UserTextSource("carrier", "電子のホール因子"), 12,
       kHallBounds, Choice<&ModelChoice::hallFactorN>},
      {"r_p", "", ParameterKind::kHallFactor, ValueKind::kHallFactor, UserTextSource("carrier", "正孔のホール因子"), 13,
       kHallBounds, Choice<&ModelChoice::hallFactorP>},
      {"material", "", ParameterKind::kChoice, std::nullopt, UserTextSource("carrier", "結晶 (材料)"), -1, kNoBounds,
       nullptr},
      {"statistics", "", ParameterKind::kChoice, std::nullopt,
       UserTextSource("carrier", "自由キャリアの統計 (Boltzmann, Fermi-Dirac)"), -1, kNoBounds, nullptr},
      {"gD", "", ParameterKind::kChoice, ValueKind::kDegeneracy, UserTextSource("carrier", "ドナーの縮退度"), -1,
       kNoBounds, nullptr},
      {"gA", "", ParameterKind::kChoice, ValueKind::kDegeneracy, UserTextSource("carrier", "アクセプタの縮退度"), -1,
       kNoBounds, nullptr},
      {"ionisation", "", ParameterKind::kChoice, std::nullopt, UserTextSource("carrier", "各不純物の電離モデル"), -1,
       kNoBounds, nullptr},
      {"gap_narrowing", "", ParameterKind::kChoice, std::nullopt,
       UserTextSource("carrier", "バンドギャップ縮小のモデル"), -1, kNoBounds, nullptr},
      {"mobility", "", ParameterKind::kChoice, std::nullopt, UserTextSource("carrier", "移動度のモデル"), -1, kNoBounds,
       nullptr},
      {"hall_factor", "", ParameterKind::kChoice, std::nullopt,
       UserTextSource("carrier", "ホール因子 (r, rn,rp または機構から)"), -1, kNoBounds, nullptr},
      {"step", "K", ParameterKind::kChoice, ValueKind::kStepK, UserTextSource("carrier", "温度の刻み"), -1, kNoBounds,
       nullptr},
  };
}

}  // namespace

// The slot takes mutable references because Set uses the same function; the casts are sound here
// since only a read follows. The row must have a slot: calling this on "material" or "step" would
// call a null pointer.
double ModelParameter::Get(const EnteredParameters& entered, const ModelChoice& choice) const {
  return *slot(const_cast<EnteredParameters&>(entered), const_cast<ModelChoice&>(choice));
}

// Writes without consulting the rule, so the caller checks the value first, as SetTransportValue
// does. It needs a non-null slot just as Get does.
void ModelParameter::Set(EnteredParameters& entered, ModelChoice& choice, double value) const {
  *slot(entered, choice) = value;
}

const std::vector<ModelParameter>& ModelParameters() {
  // A function-local static is initialised once, on the first call, even when several threads
  // arrive together.
  static const std::vector<ModelParameter> table = MakeTable();
  return table;
}

const ModelParameter* FindModelParameter(const std::string& name) {
  // The comparison is exact and case-sensitive: "ed1" does not find "Ed1".
  for (const ModelParameter& p : ModelParameters())
    if (name == p.name) return &p;
  return nullptr;
}

std::string SetTransportValue(ModelChoice& choice, const std::string& name, double value) {
  const ModelParameter* p = FindModelParameter(name);
  // The kind test also refuses names that are in the table but belong elsewhere, such as "Ed1".
  // Transport rows all have a rule, which makes the dereference below valid.
  if (p == nullptr || p->kind != ParameterKind::kTransport) return name + ": not one of muL_n, muL_p, beta_n, beta_p";
  // The value is judged before the choice is touched, so a refused number does not switch the
  // mobility model on.
  const std::string wrong = ValueProblem(*p->rule, value);
  if (!wrong.empty()) return name + "=" + FormatPrintfG(value) + ": " + wrong;
  if (choice.mobility == MobilityModel::kNone) choice.mobility = MobilityModel::kScattering;
  if (choice.mobility != MobilityModel::kScattering)
    return name + ": only the scattering mobility model has a lattice mobility to set (mobility " +
           MobilityModelName(choice.mobility) + ")";
  // The slot's signature asks for entered values, but the transport accessors ignore them, so an
  // empty object will do.
  EnteredParameters unused;
  p->Set(unused, choice, value);
  return "";
}

const std::vector<const ModelParameter*>& FittableParameters() {
  // The pointers refer to elements of the static table, so they outlive this list's construction
  // and are the same ones FindModelParameter returns.
  static const std::vector<const ModelParameter*> fitted = [] {
    std::vector<const ModelParameter*> v;
    for (const ModelParameter& p : ModelParameters())
      if (p.Fittable()) v.push_back(&p);
    return v;
  }();
  return fitted;
}

}  // namespace carrier
