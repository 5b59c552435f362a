// A measurement file on arbitrary bytes: refused with the file, a line and a
// cause, or read into points a fit can take: temperatures in the model's range,
// densities, resistivities and mobilities positive and finite, RH finite (either
// sign), uncertainties positive where given, extra columns as long as the rows.
#include <cmath>
#include <cstdint>
#include <string>

#include "simulation/commands/errors.h"
#include "simulation/fit/measured_data.h"
#include "tests/fuzz/fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  carrier::MeasuredData d;
  try {
    d = carrier::ParseMeasuredData(text, "fuzz.csv");
  } catch (const carrier::CommandError& e) {
    FUZZ_CHECK(e.details().size() == 3);  // file, line, cause
    return 0;
  }
  FUZZ_CHECK(!d.Quantities().empty());
  std::size_t rows = 0;
  for (carrier::MeasuredQuantity q : d.Quantities()) {
    for (const carrier::MeasuredPoint& p : d.Series(q)) {
      FUZZ_CHECK(p.T >= 1 && p.T <= 2000);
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
