// A user's material file on arbitrary bytes: refused with the file, a line and a
// cause, or accepted with every value in its physical range; an accepted one is
// written back as one line that reads as the same material.
#include <cmath>
#include <cstdint>
#include <string>

#include "simulation/base/errors.h"
#include "simulation/model/material_json.h"
#include "tests/fuzz/fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  carrier::MaterialDefinition m;
  try {
    m = carrier::ParseMaterialJson(text, "fuzz.json");
  } catch (const carrier::CommandError& e) {
    FUZZ_CHECK(e.details().size() == 3);  // file, line, cause
    return 0;
  }
  FUZZ_CHECK(m.electronMass > 0 && m.holeMass > 0 && m.Eg0eV > 0 && m.betaK > 0 && m.alphaEVPerK >= 0);
  FUZZ_CHECK(m.gD > 0 && m.gA > 0 && m.conductionMinima >= 1 && std::isfinite(m.mottDonorsCm3));
  FUZZ_CHECK(!m.name.empty() && m.name.size() <= 40);
  const carrier::MaterialDefinition again = carrier::ParseMaterialJson(carrier::MaterialJson(m), "again");
  FUZZ_CHECK(again.name == m.name && again.electronMass == m.electronMass && again.holeMass == m.holeMass &&
             again.Eg0eV == m.Eg0eV && again.alphaEVPerK == m.alphaEVPerK && again.betaK == m.betaK &&
             again.gD == m.gD && again.gA == m.gA && again.conductionMinima == m.conductionMinima &&
             again.mottDonorsCm3 == m.mottDonorsCm3 && again.mottAcceptorsCm3 == m.mottAcceptorsCm3);
  return 0;
}
