// The sweep against a plain evaluation of the model kept here: every term of every
// midpoint evaluated as written, nothing hoisted or skipped, a value rounded to
// double only where the solver stores it. Whatever the solver does to be fast, its
// records, midpoint counts and working values must be these, bit for bit.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <exception>
#include <limits>
#include <ostream>
#include <stdexcept>
#include <string>
#include <thread>
#include <typeinfo>
#include <vector>

#include "simulation/base/errors.h"
#include "simulation/commands/presets.h"
#include "simulation/commands/run_command.h"
#include "simulation/commands/value_readout.h"
#include "simulation/model/carrier_model.h"
#include "simulation/model/material.h"
#include "simulation/solver/fermi_solver.h"
#include "simulation/solver/temperature_sweep.h"
#include "tests/fakes.h"

namespace carrier {
namespace {

using Ext = long double;
using testing::FakeFields;

struct SweepOutcome {
  std::vector<ResultRecord> records;
  std::vector<double> midpoints;  // iterationCounter as each record is handed out
  SolverWorkingValues finalValues;
  std::exception_ptr error;
};

// ---- The plain model ------------------------------------------------------

Ext ElectronTerm(const MaterialConstants& c, double T, double Ec, double EF) {
  const Ext kT = Ext(c.k) * T;
  const Ext x = (((Ext(6.28) * c.me) * c.k) * T) / (Ext(c.h) * c.h);
  return ((std::sqrt(Ext(StoreDouble(x))) * (2 * Ext(c.Mc))) * x) * std::exp(((Ext(Ec) - EF) * -1) / kT);
}

Ext HoleTerm(const MaterialConstants& c, double T, double EF) {
  const Ext kT = Ext(c.k) * T;
  const Ext y = (((Ext(6.28) * c.mh) * c.k) * T) / (Ext(c.h) * c.h);
  return ((std::sqrt(Ext(StoreDouble(y))) * 2) * y) * std::exp(((Ext(EF) - c.Ev) * -1) / kT);
}

Ext AcceptorTerm(const MaterialConstants& c, double T, double EF, double Ea, double Na) {
  const Ext e = std::exp((Ext(Ea) - EF) / (Ext(c.k) * T));
  return (1 / ((e * 4) + 1)) * Na;
}

Ext DonorTerm(const MaterialConstants& c, double T, double Ec, double EF, double Ed, double Nd) {
  const Ext e = std::exp(((Ext(EF) - Ec) + Ed) / (Ext(c.k) * T));
  return (1 / ((e * 2) + 1)) * Nd;
}

struct Midpoint {
  double T, EF;
  Ext positive, negative;
};

// The window's solver at one temperature, working on the state's values in place.
ResultRecord PlainSolve(const SIParameters& si, const MaterialConstants& c, SolverWorkingValues& w, double T,
                        std::vector<Midpoint>* visited = nullptr) {
  w.Ec = StoreDouble(Ext(c.Eg0) - ((Ext(c.alpha) * T) * T) / (Ext(T) + c.beta));
  w.Emax = w.Ec;
  w.Emin = c.Ev;
  w.iterationCounter = 1;
  while (w.iterationCounter <= 100) {
    w.EF = StoreDouble((Ext(w.Emax) + w.Emin) * 0.5);
    const Ext negative = (ElectronTerm(c, T, w.Ec, w.EF) + AcceptorTerm(c, T, w.EF, si.Ea1, si.Na1)) +
                         AcceptorTerm(c, T, w.EF, si.Ea2, si.Na2);
    const Ext positive = (HoleTerm(c, T, w.EF) + DonorTerm(c, T, w.Ec, w.EF, si.Ed1, si.Nd1)) +
                         DonorTerm(c, T, w.Ec, w.EF, si.Ed2, si.Nd2);
    if (visited) visited->push_back({T, w.EF, positive, negative});
    if (positive > negative) w.Emin = w.EF;
    if (positive < negative) w.Emax = w.EF;
    if (std::fabs(StoreDouble(positive - negative)) <= 1e8) break;
    w.iterationCounter = w.iterationCounter + 1;
  }
  const double n = StoreDouble(ElectronTerm(c, T, w.Ec, w.EF));
  const double p = StoreDouble(HoleTerm(c, T, w.EF));
  w.nScaled = StoreDouble(Ext(n) * 1e-6);
  w.pScaled = StoreDouble(Ext(p) * 1e-6);
  w.EFeV = StoreDouble(Ext(w.EF) * (1 / Ext(c.q)));
  return ResultRecord{T, w.EFeV, w.nScaled, w.pScaled};
}

// The sweep as the window runs it, one temperature after the other; ends after
// `stepLimit` records as a step action returning false would.
SweepOutcome PlainSweep(const SimulationState& s, std::size_t stepLimit) {
  SweepOutcome out;
  SolverWorkingValues w = s.solver;
  try {
    w.T = s.entered.To;
    while (Ext(w.T) <= Ext(s.entered.Te) + 0.1) {
      out.records.push_back(PlainSolve(s.si, s.constants, w, w.T));
      out.midpoints.push_back(w.iterationCounter);
      if (out.records.size() == stepLimit) break;
      w.T = StoreDouble(Ext(w.T) + 0.1);
    }
  } catch (const CommandError&) {
    out.error = std::current_exception();
  }
  out.finalValues = w;
  return out;
}

// ---- The solver under test ------------------------------------------------

SweepOutcome SolverSweep(SimulationState& s, std::size_t stepLimit, bool* onCallingThread, int threads = kAllCores) {
  SweepOutcome out;
  const std::thread::id caller = std::this_thread::get_id();
  *onCallingThread = true;
  try {
    SweepTemperatures(
        s,
        [&](const ResultRecord& r) {
          *onCallingThread = *onCallingThread && std::this_thread::get_id() == caller;
          out.records.push_back(r);
          out.midpoints.push_back(s.solver.iterationCounter);
          return out.records.size() < stepLimit;
        },
        threads);
  } catch (const CommandError&) {
    out.error = std::current_exception();
  }
  out.finalValues = s.solver;
  return out;
}

// ---- Comparison -----------------------------------------------------------

::testing::AssertionResult SameOutcome(const SweepOutcome& actual, const SweepOutcome& expected);

// The whole sweep gives the expected outcome on every thread count, each step handed
// to the step action on the calling thread.
void ExpectOnAnyThreadCount(SimulationState& s, const SweepOutcome& expected) {
  for (const int threads : {kAllCores, 1, 3}) {
    SCOPED_TRACE(threads);
    bool onCallingThread = false;
    const SweepOutcome actual = SolverSweep(s, std::numeric_limits<std::size_t>::max(), &onCallingThread, threads);
    EXPECT_TRUE(onCallingThread);
    EXPECT_TRUE(SameOutcome(actual, expected));
  }
}

std::uint64_t Bits(double v) {
  std::uint64_t b;
  std::memcpy(&b, &v, sizeof b);
  return b;
}

::testing::AssertionResult SameDoubles(const char* what, std::size_t step, const double* actual, const double* expected,
                                       const char* const* names, int count) {
  for (int i = 0; i < count; ++i) {
    if (Bits(actual[i]) != Bits(expected[i])) {
      return ::testing::AssertionFailure() << what << " " << step << ": " << names[i] << " is " << std::hexfloat
                                           << actual[i] << ", plain model " << expected[i];
    }
  }
  return ::testing::AssertionSuccess();
}

std::string ErrorText(const std::exception_ptr& error) {
  if (!error) return "no error";
  try {
    std::rethrow_exception(error);
  } catch (const CommandError& e) {
    return std::string(typeid(e).name()) + ": " + e.what();
  }
}

::testing::AssertionResult SameOutcome(const SweepOutcome& actual, const SweepOutcome& expected) {
  if (actual.records.size() != expected.records.size()) {
    return ::testing::AssertionFailure() << actual.records.size() << " records, plain model "
                                         << expected.records.size();
  }
  for (std::size_t i = 0; i < expected.records.size(); ++i) {
    const ResultRecord& a = actual.records[i];
    const ResultRecord& e = expected.records[i];
    const double av[] = {a.T, a.EF, a.nT, a.pT, actual.midpoints[i]};
    const double ev[] = {e.T, e.EF, e.nT, e.pT, expected.midpoints[i]};
    static const char* const kNames[] = {"T", "EF", "nT", "pT", "midpoints"};
    const auto same = SameDoubles("record", i, av, ev, kNames, 5);
    if (!same) return same;
  }
  const SolverWorkingValues& a = actual.finalValues;
  const SolverWorkingValues& e = expected.finalValues;
  const double av[] = {a.T, a.Ec, a.Emin, a.Emax, a.EF, a.iterationCounter, a.nScaled, a.pScaled, a.EFeV};
  const double ev[] = {e.T, e.Ec, e.Emin, e.Emax, e.EF, e.iterationCounter, e.nScaled, e.pScaled, e.EFeV};
  static const char* const kNames[] = {"T",       "Ec",      "Emin", "Emax", "EF", "iterationCounter",
                                       "nScaled", "pScaled", "EFeV"};
  const auto same = SameDoubles("working values after record", expected.records.size(), av, ev, kNames, 9);
  if (!same) return same;
  if (ErrorText(actual.error) != ErrorText(expected.error)) {
    return ::testing::AssertionFailure() << ErrorText(actual.error) << ", plain model " << ErrorText(expected.error);
  }
  return ::testing::AssertionSuccess();
}

// ---- Cases ----------------------------------------------------------------

struct ParameterSet {
  const char* name;
  std::array<const char*, 8> edit;  // Ed1 Ed2 Ea1 Ea2 (meV), Nd1 Nd2 Na1 Na2 (cm^-3)
};

void PrintTo(const ParameterSet& set, std::ostream* os) { *os << set.name; }

SimulationState StateFor(const std::array<const char*, 8>& edit) {
  SimulationState s = testing::StateFor(testing::FieldsWith({edit.begin(), edit.end()}));
  // Working values left by some earlier run: the sweep must not depend on them.
  s.solver = SolverWorkingValues{1, 2, 3, 4, 5, 6, 7, 8, 9};
  return s;
}

std::array<const char*, 8> Preset(int number) {
  std::array<const char*, 8> edit;
  for (std::size_t i = 0; i < 8; ++i) edit[i] = kPresets[number - 1].edit[i];
  return edit;
}

const ParameterSet kSets[] = {
    {"Preset1", Preset(1)},
    {"Preset2", Preset(2)},
    {"Preset3", Preset(3)},
    {"Preset4", Preset(4)},
    {"CompensatedTwoDonorsTwoAcceptors", {"45", "120", "45", "160", "3E16", "1E15", "2E16", "5E14"}},
    // Totals near 1e25 m^-3, where the tolerance is below what a double resolves:
    // most temperatures run all hundred midpoints.
    {"HeavyDonorDoping", {"39", "0", "0", "0", "1E19", "0", "0", "0"}},
    // Outside the physics but accepted by the fields: a negative density, a donor
    // level above the band edge and an acceptor level above the gap.
    {"NonPhysical", {"39", "-50", "2000", "45", "1E16", "-3E15", "1E14", "5E15"}},
    // Found by the solver's fuzz target: with a negative density the balance no
    // longer falls with EF everywhere, and a side seen at one point says nothing
    // of the points beyond it.
    {"NegativeAcceptorsAboveTheGap",
     {"1528.65", "918.547", "1600.02", "1133.97", "4.26025E8", "2.09914E14", "5699.95", "-6.47873E19"}},
};

class ReferenceSweep : public ::testing::TestWithParam<ParameterSet> {};

TEST_P(ReferenceSweep, AllRecordsMidpointsAndWorkingValuesAreBitIdentical) {
  SimulationState s = StateFor(GetParam().edit);
  const SweepOutcome expected = PlainSweep(s, std::numeric_limits<std::size_t>::max());
  ASSERT_EQ(expected.records.size(), 6901u);
  ExpectOnAnyThreadCount(s, expected);
}

// The midpoints the plain bisection visits at every seventh temperature.
std::vector<Midpoint> VisitedMidpoints(const SimulationState& s) {
  SolverWorkingValues w;
  std::vector<Midpoint> visited;
  for (double T = 10; T <= 700; T += 0.7) PlainSolve(s.si, s.constants, w, T, &visited);
  return visited;
}

// Records depend on the midpoints' decisions only, which a last-bit change in a term
// rarely flips; so the totals themselves are held to the plain sums as well.
TEST_P(ReferenceSweep, ChargeBalanceIsThePlainSumAtEveryMidpointVisited) {
  const SimulationState s = StateFor(GetParam().edit);
  const std::vector<Midpoint> visited = VisitedMidpoints(s);
  ASSERT_GT(visited.size(), 100u);
  auto same = [](Ext a, Ext b) { return a == b && std::signbit(a) == std::signbit(b); };
  for (const Midpoint& m : visited) {
    const ChargeTotals totals = ChargeBalance(s, ComputeTemperatureTerms(s.constants, m.T), m.EF);
    ASSERT_TRUE(same(totals.positiveCharge, m.positive) && same(totals.negativeCharge, m.negative))
        << "T " << m.T << " EF " << std::hexfloat << m.EF << ": " << totals.positiveCharge << " "
        << totals.negativeCharge << ", plain model " << m.positive << " " << m.negative;
  }
}

// Where the double-precision look takes a side, the plain sums take the same one
// and miss the tolerance. Near the root, where the bisection ends, it stays out.
TEST_P(ReferenceSweep, ClearSideDecidesOnlyWhatThePlainSumsDecide) {
  const SimulationState s = StateFor(GetParam().edit);
  std::size_t decided = 0, unclear = 0;
  for (const Midpoint& m : VisitedMidpoints(s)) {
    const Side side = ClearSide(s.si, s.constants, ComputeTemperatureTerms(s.constants, m.T), m.EF);
    if (side == Side::kUnclear) {
      ++unclear;
      continue;
    }
    ++decided;
    const bool agrees = side == Side::kBelowRoot ? m.positive > m.negative : m.positive < m.negative;
    ASSERT_TRUE(agrees && std::fabs(StoreDouble(m.positive - m.negative)) > 1e8)
        << "T " << m.T << " EF " << std::hexfloat << m.EF << ": " << m.positive << " " << m.negative;
  }
  // Neither side of the check may be empty.
  EXPECT_GT(decided, 0u);
  EXPECT_GT(unclear, 0u);
}

// What the bracket places below or above the root, the plain sums place there too,
// with the tolerance unmet; and near a nearby root it is narrow enough to matter.
TEST_P(ReferenceSweep, RootBracketHoldsForEveryMidpointThePlainBisectionVisits) {
  const SimulationState s = StateFor(GetParam().edit);
  SolverWorkingValues w;
  std::size_t placed = 0, narrow = 0, temperatures = 0;
  double previousRoot = std::numeric_limits<double>::quiet_NaN();
  for (double T = 10; T <= 700; T += 0.7, ++temperatures) {
    std::vector<Midpoint> visited;
    PlainSolve(s.si, s.constants, w, T, &visited);
    const TemperatureTerms terms = ComputeTemperatureTerms(s.constants, T);
    const RootBracket known = BracketRoot(PrepareClearSide(s.si, s.constants, terms), previousRoot);
    previousRoot = w.EF;
    narrow += known.above - known.below < 1e-6 * (terms.Ec - s.constants.Ev);
    for (const Midpoint& m : visited) {
      if (m.EF > known.below && m.EF < known.above) continue;
      ++placed;
      const bool below = m.EF <= known.below;
      ASSERT_TRUE((below ? m.positive > m.negative : m.positive < m.negative) &&
                  std::fabs(StoreDouble(m.positive - m.negative)) > 1e8)
          << "T " << T << " EF " << std::hexfloat << m.EF << " bracket " << known.below << " " << known.above;
    }
  }
  // A negative density makes the balance rise with EF somewhere: no bracket then.
  if (s.si.Nd1 < 0 || s.si.Nd2 < 0 || s.si.Na1 < 0 || s.si.Na2 < 0) {
    EXPECT_EQ(placed, 0u);
    return;
  }
  EXPECT_GT(placed, 0u);
  if (std::string(GetParam().name) != "HeavyDonorDoping") {
    EXPECT_GT(narrow, temperatures / 2);
  }
}

// The guess saves work and nothing else: whatever it is, the solve visits the plain
// bisection's midpoints and ends with its values.
TEST_P(ReferenceSweep, AnyGuessSolvesAsThePlainBisection) {
  const SimulationState s = StateFor(GetParam().edit);
  for (double T : {10.0, 47.3, 150.0, 300.0, 699.9}) {
    SolverWorkingValues plain;
    const ResultRecord expected = PlainSolve(s.si, s.constants, plain, T);
    const double root = plain.EF, Ec = BandEdge(s.constants, T), kT = s.constants.k * T;
    const double inf = std::numeric_limits<double>::infinity();
    for (double guess : {std::numeric_limits<double>::quiet_NaN(), root, root - kT, root + 1e-3 * kT,
                         std::nextafter(root, inf), s.constants.Ev, Ec, 0.5 * Ec, -1.0, 1.0, inf, -inf, 1e-300}) {
      SolverWorkingValues w;
      const ResultRecord r = SolveFermiLevel(s.si, s.constants, w, T, guess);
      const double got[] = {r.EF, r.nT, r.pT, w.Emin, w.Emax, w.EF, w.iterationCounter};
      const double want[] = {expected.EF, expected.nT, expected.pT,           plain.Emin,
                             plain.Emax,  plain.EF,    plain.iterationCounter};
      static const char* const kNames[] = {"EF (eV)", "nT", "pT", "Emin", "Emax", "EF", "iterationCounter"};
      ASSERT_TRUE(SameDoubles("temperature", static_cast<std::size_t>(T * 10), got, want, kNames, 7))
          << "guess " << std::hexfloat << guess;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Sets, ReferenceSweep, ::testing::ValuesIn(kSets),
                         [](const ::testing::TestParamInfo<ParameterSet>& info) { return info.param.name; });

TEST(ReferenceSweepEnds, WhereTheStepActionSaysSo) {
  for (std::size_t limit : {std::size_t{1}, std::size_t{2}, std::size_t{1234}, std::size_t{6900}}) {
    SimulationState s = StateFor(Preset(4));
    const SweepOutcome expected = PlainSweep(s, limit);
    bool onCallingThread = false;
    const SweepOutcome actual = SolverSweep(s, limit, &onCallingThread);
    EXPECT_TRUE(onCallingThread);
    EXPECT_TRUE(SameOutcome(actual, expected)) << "stopped after " << limit;
  }
}

TEST(ReferenceSweepEnds, WhenTheStepActionThrows) {
  SimulationState s = StateFor(Preset(2));
  const SweepOutcome expected = PlainSweep(s, 300);
  SweepOutcome actual;
  EXPECT_THROW(SweepTemperatures(s,
                                 [&](const ResultRecord& r) {
                                   actual.records.push_back(r);
                                   actual.midpoints.push_back(s.solver.iterationCounter);
                                   if (actual.records.size() == 300) throw std::runtime_error("chart full");
                                   return true;
                                 }),
               std::runtime_error);
  actual.finalValues = s.solver;
  EXPECT_TRUE(SameOutcome(actual, expected));
}

TEST(ReferenceSweepEnds, AtAnErrorWithTheRecordsBeforeIt) {
  // Two donors near the top of the double range, held off by an acceptor as long as
  // its level lies below mid-gap. Once the gap has shrunk below twice 550 meV the
  // first midpoint leaves the acceptor mostly neutral, and the net charge no longer
  // fits a double: an overflow part-way through the sweep.
  SimulationState s = StateFor({"39", "39", "550", "0", "1E302", "1E302", "1.5E302", "0"});
  const SweepOutcome expected = PlainSweep(s, std::numeric_limits<std::size_t>::max());
  ASSERT_TRUE(expected.error);
  ASSERT_GT(expected.records.size(), 1000u);
  ASSERT_LT(expected.records.size(), 6000u);
  EXPECT_THROW(std::rethrow_exception(expected.error), FloatOverflowError);
  ExpectOnAnyThreadCount(s, expected);
}

TEST(ReferenceSweepEnds, AtAnErrorInTheFirstStep) {
  SimulationState s = StateFor({"39", "39", "0", "0", "1E302", "1E302", "0", "0"});
  const SweepOutcome expected = PlainSweep(s, std::numeric_limits<std::size_t>::max());
  ASSERT_TRUE(expected.error);
  ASSERT_TRUE(expected.records.empty());
  bool onCallingThread = false;
  EXPECT_TRUE(SameOutcome(SolverSweep(s, std::numeric_limits<std::size_t>::max(), &onCallingThread), expected));
}

}  // namespace
}  // namespace carrier
