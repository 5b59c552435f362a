#pragma once
// Measured carrier densities against temperature, as a Hall measurement gives
// them: CSV with a header row naming the columns (T in K; n or p in cm^-3, or
// RH, the Hall coefficient in cm^3/C; optionally sigma, the density's standard
// deviation in cm^-3), units in brackets allowed ("T[K],n[cm^-3]"); or two or
// three whitespace- or comma-separated columns without a header (T, density,
// sigma), taken as n unless told otherwise. Lines starting with # are comments.
//
// RH is read under a single-carrier assumption: one carrier type carries the
// current, density = r / (q |RH|) with the Hall factor r, electrons where RH < 0
// and holes where RH > 0; all rows must agree in sign.
#include <string>
#include <vector>

namespace carrier {

struct MeasuredPoint {
  double T = 0;        // K
  double density = 0;  // cm^-3, > 0
  double sigma = 0;    // cm^-3; 0 where not given
};

struct MeasuredData {
  bool electrons = true;  // n (true) or p
  std::vector<MeasuredPoint> points;
  std::string source;  // the file's name, for messages and titles
};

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
