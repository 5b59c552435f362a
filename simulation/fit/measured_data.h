#pragma once
// What a temperature-dependent Hall measurement gives, against temperature: CSV
// with a header row naming the columns, units in brackets allowed
// ("T[K],n[cm^-3],RH[cm^3/C],rho[Ohm cm],mu[cm^2/Vs]"):
//   T      K
//   n, p   the carrier density, cm^-3 (one of them)
//   RH     the Hall coefficient, cm^3/C, either sign
//   rho    the resistivity, Ohm cm
//   mu     the Hall mobility, cm^2/Vs
//   sigma  the density's standard deviation (also sigma_n, sigma_p); sigma_RH,
//          sigma_rho, sigma_mu those of the others
// Any other column is kept (its name and texts) and not used. An empty cell is a
// quantity not measured at that temperature. Or two or three whitespace- or
// comma-separated columns without a header (T, density, sigma), taken as n
// unless told otherwise. Lines starting with # are comments.
//
// Without an n or p column, an RH that keeps one sign also gives the density
// under a single-carrier reading: density = r / (q |RH|) with the Hall factor r,
// electrons where RH < 0. Where RH changes sign both carriers conduct and no
// density is derived: RH is then a quantity of its own, fitted as such.
#include <string>
#include <vector>

namespace carrier {

enum class MeasuredQuantity { kDensity, kHallCoefficient, kResistivity, kHallMobility };

// "n" or "p" (by the data's carrier type), "RH", "rho", "mu": the column names,
// and the names carrier-fit --use and Python's fit take.
const char* MeasuredQuantityName(MeasuredQuantity q, bool electrons);
bool ParseMeasuredQuantity(const std::string& text, MeasuredQuantity& out);  // n and p both the density

struct MeasuredPoint {
  double T = 0;      // K
  double value = 0;  // in the quantity's unit; > 0 but for RH
  double sigma = 0;  // same unit; 0 where not given
};

struct ExtraColumn {
  std::string name;
  std::vector<std::string> texts;  // one per data row, as written
};

struct MeasuredData {
  // The density column's carrier (n or p); without one, that of RH at the lowest
  // temperature (holes where positive).
  bool electrons = true;
  std::vector<MeasuredPoint> points;  // the density, cm^-3
  bool densityFromHall = false;       // points read from RH under the single-carrier reading
  std::vector<MeasuredPoint> hall, resistivity, hallMobility;
  std::vector<ExtraColumn> extra;
  std::string source;  // the file's name, for messages and titles

  const std::vector<MeasuredPoint>& Series(MeasuredQuantity q) const;
  // The quantities with at least one point, in the order of MeasuredQuantity.
  std::vector<MeasuredQuantity> Quantities() const;
  // Lowest and highest T of every point.
  bool TemperatureRange(double& lowest, double& highest) const;
};

// What was read, in a line: each quantity with its points, the temperature range,
// the carrier type and the columns kept but not used, e.g.
// "ge.csv: RH 40 点, rho 39 点; 80 K – 400 K; p 型; 使わない列: B[T]".
std::string MeasuredDataSummary(const MeasuredData& data);

// Rows of measurements a file may hold: a fit solves the model at each of them
// every iteration.
constexpr int kMaxMeasuredRows = 10000;

struct MeasuredDataOptions {
  double hallFactor = 1;
  bool headerlessIsHoles = false;       // two or three bare columns: p instead of n
  double lowestT = 1, highestT = 2000;  // K: what the model accepts
};

// Throws CommandError with the file, the line and what was expected there;
// nothing is returned then.
MeasuredData ParseMeasuredData(const std::string& text, const std::string& source,
                               const MeasuredDataOptions& options = MeasuredDataOptions());

}  // namespace carrier
