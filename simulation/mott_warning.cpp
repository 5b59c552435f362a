/*
 * Compares each of the four dopant species on its own with the Mott density of its side and words
 * the result as a warning. The excesses keep the order Nd1, Nd2, Na1, Na2, which is also the order
 * in both texts; an empty list gives an empty text.
 */
#include "simulation/mott_warning.h"
#include "simulation/user_text.h"

#include <cmath>
#include <cstdio>

namespace carrier {

namespace {

std::string Density(double v) {
  // The longest ordinary result, such as "-1.23E+308", is 10 characters, so 32 leaves ample room.
  // The G format drops trailing zeros: 1e20 becomes "1E+20".
  char text[32];
  std::snprintf(text, sizeof text, "%.3G", v);
  return text;
}

}  // namespace

std::vector<MottExcess> MottExcesses(const EnteredParameters& e, const ModelChoice& choice) {
  std::vector<MottExcess> found;
  const MaterialDefinition& m = choice.material;
  auto check = [&](const char* name, double density, double mott, IonisationModel model) {
    // An unknown Mott density (0) and a species with a doping-dependent model are passed over. The
    // comparison is strict, so a density equal to the limit is not reported.
    if (mott > 0 && model == IonisationModel::kIsolatedLevel && std::fabs(density) > mott)
      found.push_back({name, density, mott});
  };
  check("Nd1", e.Nd1, m.mottDonorsCm3, choice.donorModel[0]);
  check("Nd2", e.Nd2, m.mottDonorsCm3, choice.donorModel[1]);
  check("Na1", e.Na1, m.mottAcceptorsCm3, choice.acceptorModel[0]);
  check("Na2", e.Na2, m.mottAcceptorsCm3, choice.acceptorModel[1]);
  return found;
}

std::string MottWarningText(const std::vector<MottExcess>& excesses) {
  if (excesses.empty()) return "";
  std::string species;
  for (std::size_t i = 0; i < excesses.size(); ++i) {
    if (i > 0) species += ", ";
    species += std::string(excesses[i].species) + " = " + Density(excesses[i].densityCm3);
  }
  return Filled(UserText("carrier",
                         "注意: %1 cm^-3 が Mott 密度 (約 %2 cm^-3) を超えています。"
                         "孤立準位の電離モデルはこの濃度では当てはまりません (縮退し、ほぼ全て電離します)。"),
                {species, Density(excesses.front().mottCm3)});
}

std::string MottWarningTextEnglish(const std::vector<MottExcess>& excesses) {
  std::string text;
  for (const MottExcess& x : excesses) {
    text += std::string("warning: ") + x.species + " = " + Density(x.densityCm3) +
            " cm^-3 is above the Mott density (about " + Density(x.mottCm3) +
            " cm^-3): the isolated-level ionisation model does not hold there (the crystal is degenerate and its "
            "dopants fully ionised)\n";
  }
  return text;
}

}  // namespace carrier
