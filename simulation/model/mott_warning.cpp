/*
 * Adds up the isolated-level donors, and separately the acceptors, and compares each sum with the
 * material's Mott density for that side. MottExcesses returns at most two entries, donors first,
 * and the text functions turn that list into a message, or into an empty string when nothing was
 * exceeded.
 */
#include "simulation/model/mott_warning.h"
#include "simulation/base/text_formats.h"
#include "simulation/base/user_text.h"

#include <cmath>
#include <cstdio>
#include <initializer_list>

namespace carrier {

namespace {

std::string Density(double v) { return FormatPrintfG(v, 3, true); }

}  // namespace

std::vector<MottExcess> MottExcesses(const EnteredParameters& e, const ModelChoice& choice) {
  std::vector<MottExcess> found;
  const MaterialDefinition& m = choice.material;
  struct Species {
    const char* name;
    double density;
    IonisationModel model;
  };
  auto check = [&](double mott, std::initializer_list<Species> species) {
    std::string names;
    double total = 0;
    for (const Species& x : species) {
      // Absent species are left out so that the joined name lists only those that contribute to
      // the sum. A species with a doping-dependent model does not count either.
      if (x.model != IonisationModel::kIsolatedLevel || x.density == 0) continue;
      names += (names.empty() ? "" : " + ") + std::string(x.name);
      total += std::fabs(x.density);
    }
    // A Mott density of 0 means unknown and gives no warning. With 3E18 as the limit, Nd1 = 2E18
    // and Nd2 = 2E18 are reported as "Nd1 + Nd2" at 4E18, although neither passes it alone.
    if (mott > 0 && total > mott) found.push_back({names, total, mott});
  };
  check(m.mottDonorsCm3, {{"Nd1", e.Nd1, choice.donorModel[0]}, {"Nd2", e.Nd2, choice.donorModel[1]}});
  check(m.mottAcceptorsCm3, {{"Na1", e.Na1, choice.acceptorModel[0]}, {"Na2", e.Na2, choice.acceptorModel[1]}});
  return found;
}

std::string MottWarningSpecies(const std::vector<MottExcess>& excesses) {
  std::string species;
  for (std::size_t i = 0; i < excesses.size(); ++i) {
    if (i > 0) species += ", ";
    species += excesses[i].species + " = " + Density(excesses[i].densityCm3);
  }
  return species;
}

std::string MottWarningText(const std::vector<MottExcess>& excesses) {
  if (excesses.empty()) return "";
  const std::string species = MottWarningSpecies(excesses);
  return Filled(UserText("carrier",
                         "注意: %1 cm^-3 が Mott 密度 (約 %2 cm^-3) を超えています。"
                         "孤立準位の電離モデルはこの濃度では当てはまりません (縮退し、ほぼ全て電離します)。"),
                {species, Density(excesses.front().mottCm3)});
}

std::string MottWarningTextEnglish(const std::vector<MottExcess>& excesses) {
  std::string text;
  for (const MottExcess& x : excesses) {
    text += "warning: " + x.species + " = " + Density(x.densityCm3) + " cm^-3 is above the Mott density (about " +
            Density(x.mottCm3) +
            " cm^-3): the isolated-level ionisation model does not hold there (the crystal is degenerate and its "
            "dopants fully ionised)\n";
  }
  return text;
}

}  // namespace carrier
