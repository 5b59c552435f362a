#pragma once
// The state of one simulation between commands: the values entered, the model's
// choice and constants, and the result table. The window, the batch programs and
// the module each keep their own. All values start at zero.
#include <array>
#include <cfloat>
#include <utility>
#include <vector>

#include "simulation/model/model_choice.h"

namespace carrier {

#if defined(__wasm__)
// WebAssembly has no x87: long double is binary128 in software there, and the
// web build brings its own expl, logl and powl to that precision (docs/web.md).
static_assert(LDBL_MANT_DIG == 113, "the web build needs binary128 long double");
#else
static_assert(LDBL_MANT_DIG == 64, "the solver needs the x87 80-bit extended format");
#endif

// As typed, after conversion: energies in meV, densities in cm^-3, temperatures in K.
struct EnteredParameters {
  double Ed1 = 0, Ed2 = 0, Ea1 = 0, Ea2 = 0;
  double Nd1 = 0, Nd2 = 0, Na1 = 0, Na2 = 0;
  double To = 0, Te = 0;
};

// The same eight in SI: energies in J, densities in m^-3. Written only by Run.
struct SIParameters {
  double Ed1 = 0, Ed2 = 0, Ea1 = 0, Ea2 = 0;
  double Nd1 = 0, Nd2 = 0, Na1 = 0, Na2 = 0;
};

struct MaterialConstants {
  double me = 0;     // kg, electron effective mass
  double mh = 0;     // kg, hole effective mass
  double Eg0 = 0;    // J, band gap at 0 K
  double alpha = 0;  // J/K
  double beta = 0;   // K
  double Mc = 0;     // equivalent conduction-band minima
  double k = 0;      // J/K
  double h = 0;      // J s
  double q = 0;      // C, also J per eV
  double Ev = 0;     // J, valence band edge

  // What a choice beyond the model's silicon changes (ModelChoice); these
  // defaults are the model's own.
  double twoPi = 6.28;  // the density-of-states prefactor's 2 pi, as the model writes it
  double gD = 2, gA = 4;
  double m0 = 0;                    // kg; set where the masses follow the temperature
  bool greenSiliconMasses = false;  // me and mh from Green 1990 at each temperature
  Statistics statistics = Statistics::kBoltzmann;
  bool relativeTolerance = false;  // the bisection's tolerance scales with the charge totals
  IonisationModel donorModel[2] = {IonisationModel::kIsolatedLevel, IonisationModel::kIsolatedLevel};
  IonisationModel acceptorModel[2] = {IonisationModel::kIsolatedLevel, IonisationModel::kIsolatedLevel};
  // The root may lie inside a band (a degenerate crystal): the bisection's interval
  // is widened beyond the band edge where the balance keeps its sign across the gap.
  // Off for the default choice, which keeps the model's interval [Ev, Ec].
  bool widenBracket = false;
  // J: the band-gap narrowing's share that lowers Ec; the other share raises Ev
  // above 0. Both 0 without narrowing. Acceptor levels are measured from Ev.
  double conductionShift = 0;
};

struct SolverWorkingValues {
  double T = 0;     // K
  double Ec = 0;    // J
  double Emin = 0;  // J
  double Emax = 0;  // J
  double EF = 0;    // J
  double iterationCounter = 0;
  double nScaled = 0;  // n * 1e-6 of the last step
  double pScaled = 0;  // p * 1e-6 of the last step
  double EFeV = 0;     // EF of the last step, eV
  // The last solve ended with the balance unmet: its midpoints ran out, or the root
  // lies beyond the interval searched. The record is then not neutral.
  bool balanceUnmet = false;
};

// nT and pT are the densities in m^-3 times 1e-6, i.e. numerically per cm^3.
struct ResultRecord {
  double T = 0;   // K
  double EF = 0;  // eV
  double nT = 0;
  double pT = 0;
};

constexpr int kTableCapacity = 7000;

// The records of a sweep whose balance the solver could not meet, in runs of
// consecutive temperatures (first and last T of each run, K).
struct UnmetBalance {
  std::vector<std::pair<double, double>> spans;
  long records = 0;
  bool lastWasUnmet = false;

  void Note(double T, bool unmet) {
    if (unmet) {
      if (lastWasUnmet) {
        spans.back().second = T;
      } else {
        spans.emplace_back(T, T);
      }
      ++records;
    }
    lastWasUnmet = unmet;
  }
  bool Any() const { return records > 0; }
};

// Where the stored records came from: the charts draw a Run's records 0 ..
// recordCount - 1, and a file's records 0 .. recordCount from 10 K up.
enum class ResultsOrigin { kRun, kFile };
using ResultTable = std::array<ResultRecord, kTableCapacity>;

struct SimulationState {
  EnteredParameters entered;
  SIParameters si;
  MaterialConstants constants;
  SolverWorkingValues solver;
  ResultTable resultTable{};
  int recordCount = 0;
  int resultsPresent = 0;
  // Counts every change of what the results show (parameters, records, counts),
  // so that a view redraws exactly when it must.
  unsigned long long resultsRevision = 0;
  ResultsOrigin origin = ResultsOrigin::kRun;
  // The material, statistics and options the next Run uses; and those the stored
  // results were computed with (set by Run and by Open), which every analysis and
  // Save follow.
  ModelChoice choice;
  ModelChoice resultsChoice;
  // What the last Run could not make neutral; empty after Open and Clear.
  UnmetBalance unmetBalance;
  double overwriteAnswer = 0;  // 0 never asked, 6 Yes, 7 No
};

}  // namespace carrier
