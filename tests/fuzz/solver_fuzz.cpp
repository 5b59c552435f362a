// The solver against the bisection as the model reads it: for any crystal the
// bytes describe (material, statistics, ionisation, gap narrowing, four species
// with levels and densities far outside the physical, a run of temperatures), the
// records, the midpoint counts and every working value are the same bit for bit,
// or both throw. The shortcuts (the look, its sure stops, the bracket, the
// midpoints in double arithmetic, four temperatures side by side) are what differ.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "simulation/base/errors.h"
#include "simulation/model/carrier_model.h"
#include "simulation/model/material.h"
#include "simulation/solver/fermi_solver.h"
#include "tests/fakes.h"
#include "tests/fuzz/fuzz_check.h"

namespace {

using carrier::ChargeTotals;
using carrier::Extended;
using carrier::ResultRecord;
using carrier::SolverWorkingValues;
using carrier::StoreDouble;

// The input as a stream of small choices; past its end every choice is 0.
class Choices {
 public:
  Choices(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  unsigned Byte() { return used_ < size_ ? data_[used_++] : 0; }
  // One of `count` options.
  unsigned Pick(unsigned count) { return Byte() % count; }
  // A value on a grid of 65536 steps between lowest and highest.
  double Between(double lowest, double highest) {
    const unsigned step = Byte() << 8 | Byte();
    return lowest + (highest - lowest) * step / 65535.0;
  }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t used_ = 0;
};

std::string Text(double v) {
  char buffer[40];
  std::snprintf(buffer, sizeof buffer, "%.6g", v);
  return buffer;
}

// A density in cm^-3: absent, or 1e0 .. 1e21, now and then negative.
std::string Density(Choices& in) {
  const unsigned kind = in.Pick(8);
  if (kind == 0) return "0";
  const double v = std::pow(10.0, in.Between(0, 21));
  return Text(kind == 1 ? -v : v);
}

carrier::ModelChoice Choice(Choices& in) {
  static const char* const kMaterials[] = {"Si", "Si-lit", "Ge", "GaAs", "4H-SiC"};
  carrier::ModelChoice choice;
  const unsigned material = in.Pick(5);
  if (material > 0) choice.material = *carrier::FindBuiltInMaterial(kMaterials[material]);
  if (in.Pick(2) == 1) choice.statistics = carrier::Statistics::kFermiDirac;
  if (in.Pick(6) == 0) {
    choice.donorModel[0] = carrier::IonisationModel::kAltermattP;
    choice.acceptorModel[0] = carrier::IonisationModel::kAltermattB;
  }
  if (in.Pick(6) == 0) choice.gapNarrowing = carrier::GapNarrowing::kKlaassen;
  return choice;
}

// The same double to the bit, NaNs and the sign of 0 included.
bool Same(double a, double b) {
  std::uint64_t x = 0, y = 0;
  std::memcpy(&x, &a, sizeof x);
  std::memcpy(&y, &b, sizeof y);
  return x == y;
}

// Every midpoint decided by the extended sums, the interval's ends too.
ResultRecord PlainSolve(const carrier::SimulationState& s, double T, SolverWorkingValues& w) {
  const carrier::MaterialConstants& c = s.constants;
  const carrier::TemperatureTerms terms = carrier::ComputeTemperatureTerms(c, T);
  if (!(terms.Ec > c.Ev)) throw carrier::FloatInvalidError();
  const carrier::FermiInterval interval = carrier::FermiLevelInterval(s.si, c, terms, nullptr);
  w.Ec = terms.Ec;
  w.Emin = interval.low;
  w.Emax = interval.high;
  w.iterationCounter = 1;
  bool met = false;
  Extended electrons = 0, holes = 0;
  while (w.iterationCounter <= carrier::kMaxMidpoints) {
    w.EF = StoreDouble((Extended(w.Emax) + w.Emin) * 0.5L);
    const ChargeTotals t = carrier::ChargeBalance(s.si, c, terms, w.EF);
    if (std::isnan(t.positiveCharge) || std::isnan(t.negativeCharge)) throw carrier::FloatInvalidError();
    if (t.positiveCharge > t.negativeCharge) w.Emin = w.EF;
    if (t.positiveCharge < t.negativeCharge) w.Emax = w.EF;
    const double difference = StoreDouble(t.positiveCharge - t.negativeCharge);
    met = c.relativeTolerance ? std::isfinite(t.positiveCharge + t.negativeCharge) &&
                                    std::fabs(t.positiveCharge - t.negativeCharge) <=
                                        carrier::kRelativeTolerance * (t.positiveCharge + t.negativeCharge)
                              : std::fabs(difference) <= carrier::kToleranceM3;
    if (met) {
      electrons = t.electrons;
      holes = t.holes;
      break;
    }
    w.iterationCounter = w.iterationCounter + 1;
  }
  w.balanceUnmet = !met && ((w.Emin == interval.low && !interval.lowVerified) ||
                            (w.Emax == interval.high && !interval.highVerified));
  const double n = StoreDouble(met ? electrons : carrier::ElectronDensity(c, terms, w.EF));
  const double p = StoreDouble(met ? holes : carrier::HoleDensity(c, terms, w.EF));
  w.nScaled = StoreDouble(Extended(n) * carrier::units::kPerM3ToPerCm3);
  w.pScaled = StoreDouble(Extended(p) * carrier::units::kPerM3ToPerCm3);
  w.EFeV = StoreDouble(Extended(w.EF) * (1 / Extended(c.q)));
  return ResultRecord{T, w.EFeV, w.nScaled, w.pScaled};
}

void ExpectSame(const ResultRecord& a, const SolverWorkingValues& wa, const ResultRecord& b,
                const SolverWorkingValues& wb) {
  FUZZ_CHECK(Same(a.T, b.T) && Same(a.EF, b.EF) && Same(a.nT, b.nT) && Same(a.pT, b.pT));
  FUZZ_CHECK(Same(wa.Ec, wb.Ec) && Same(wa.Emin, wb.Emin) && Same(wa.Emax, wb.Emax) && Same(wa.EF, wb.EF));
  FUZZ_CHECK(Same(wa.iterationCounter, wb.iterationCounter) && wa.balanceUnmet == wb.balanceUnmet);
  FUZZ_CHECK(Same(wa.nScaled, wb.nScaled) && Same(wa.pScaled, wb.pScaled) && Same(wa.EFeV, wb.EFeV));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Choices in(data, size);
  const carrier::ModelChoice choice = Choice(in);
  std::vector<std::string> edits;
  edits.reserve(8);
  for (int i = 0; i < 4; ++i) edits.push_back(Text(in.Pick(4) == 0 ? 0 : in.Between(-200, 2000)));  // meV
  for (int i = 0; i < 4; ++i) edits.push_back(Density(in));
  carrier::SimulationState s;
  try {
    s = carrier::testing::StateFor(carrier::testing::FieldsWith(edits), choice);
  } catch (const std::exception&) {
    return 0;  // fields the program refuses
  }
  // A run of temperatures as a sweep's thread takes them, from a guess the bytes pick.
  const std::size_t count = 1 + in.Pick(12);
  const double first = in.Between(1, 1000), step = in.Between(0.01, 50);
  std::vector<double> T(count);
  for (std::size_t i = 0; i < count; ++i) T[i] = first + step * static_cast<double>(i);
  const double guess = in.Pick(3) == 0 ? std::nan("") : in.Between(-1e-19, 6e-19);

  std::vector<ResultRecord> plain(count);
  std::vector<SolverWorkingValues> plainValues(count);
  bool plainThrew = false;
  for (std::size_t i = 0; i < count && !plainThrew; ++i) {
    try {
      plain[i] = PlainSolve(s, T[i], plainValues[i]);
    } catch (const std::exception&) {
      plainThrew = true;
    }
  }
  std::vector<ResultRecord> records(count);
  std::vector<SolverWorkingValues> values(count);
  bool threw = false;
  try {
    carrier::SolveFermiLevels(s.si, s.constants, T.data(), count, guess, values.data(), records.data());
  } catch (const std::exception&) {
    threw = true;
  }
  FUZZ_CHECK(threw == plainThrew);
  if (threw) return 0;
  for (std::size_t i = 0; i < count; ++i) {
    ExpectSame(records[i], values[i], plain[i], plainValues[i]);
    // One at a time, from the guess, as the window's single temperature does.
    SolverWorkingValues alone;
    const ResultRecord r = carrier::SolveFermiLevel(s.si, s.constants, alone, T[i], guess);
    ExpectSame(r, alone, plain[i], plainValues[i]);
  }
  return 0;
}
