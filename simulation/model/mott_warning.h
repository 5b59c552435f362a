#pragma once
// Where the isolated-level ionisation model stops describing the crystal: above
// the Mott density of a species the dopants form a band, the material is
// degenerate and fully ionised, while the model would still report part of them
// neutral. The window and the batch program warn; nothing is changed.
#include <string>
#include <vector>

#include "simulation/state.h"

namespace carrier {

struct MottExcess {
  std::string species;  // "Nd1", "Nd1 + Nd2", "Na2", ...
  double densityCm3;
  double mottCm3;
};

// The donors (and the acceptors) with the isolated-level model whose total density
// passes the material's Mott density: the species' impurity bands overlap whichever
// species they belong to (a doping-dependent model is meant for such densities).
std::vector<MottExcess> MottExcesses(const EnteredParameters& e, const ModelChoice& choice);

// "Nd1 = 1E+20, Na1 = 3E+19": the species over their Mott density, in cm^-3.
std::string MottWarningSpecies(const std::vector<MottExcess>& excesses);

// One line each: Japanese for the window, English for a terminal.
std::string MottWarningText(const std::vector<MottExcess>& excesses);
std::string MottWarningTextEnglish(const std::vector<MottExcess>& excesses);

}  // namespace carrier
