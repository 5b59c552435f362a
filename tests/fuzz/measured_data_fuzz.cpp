// A measurement file on arbitrary bytes: refused with the file, a line and a
// cause, or read into points a fit can take: temperatures in the model's range,
// densities, resistivities and mobilities positive and finite, RH finite (either
// sign), uncertainties positive where given, extra columns as long as the rows.
// The first byte picks the reader's options: Hall factor, what two bare columns
// mean, and the temperature range the model accepts.
#include <cmath>
#include <cstdint>
#include <string>

#include "simulation/base/errors.h"
#include "simulation/fit/measured_data.h"
#include "tests/fuzz/fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::uint8_t pick = data[0];
  carrier::MeasuredDataOptions options;
  static const double kHallFactors[] = {1, 3 * M_PI / 8, 315 * M_PI / 512, 0.01, 100, 1.1, 0.5, 2};
  options.hallFactor = kHallFactors[pick & 7];
  options.headerlessIsHoles = (pick & 8) != 0;
  if ((pick & 16) != 0) options.lowestT = 10, options.highestT = 700;
  const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
  carrier::MeasuredData d;
  try {
    d = carrier::ParseMeasuredData(text, "fuzz.csv", options);
  } catch (const carrier::CommandError& e) {
    FUZZ_CHECK(e.details().size() == 3);  // file, line, cause
    return 0;
  }
  FUZZ_CHECK(!d.Quantities().empty());
  std::size_t rows = 0;
  for (carrier::MeasuredQuantity q : d.Quantities()) {
    for (const carrier::MeasuredPoint& p : d.Series(q)) {
      FUZZ_CHECK(p.T >= options.lowestT && p.T <= options.highestT);
      FUZZ_CHECK(std::isfinite(p.value));
      FUZZ_CHECK(q == carrier::MeasuredQuantity::kHallCoefficient || p.value > 0);
      FUZZ_CHECK(p.sigma == 0 || (p.sigma > 0 && std::isfinite(p.sigma)));
    }
    rows = std::max(rows, d.Series(q).size());
  }
  for (const carrier::ExtraColumn& e : d.extra) FUZZ_CHECK(e.texts.size() >= rows || d.densityFromHall);
  if (d.densityFromHall) FUZZ_CHECK(d.points.size() == d.hall.size());
  return 0;
}
