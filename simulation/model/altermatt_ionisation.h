#pragma once
// Incomplete ionisation in silicon after Altermatt et al., J. Appl. Phys. 100,
// 113714 and 113715 (2006): the level moves towards its band as the doping rises,
// E = E0 / (1 + (N/Nref)^c), and a part 1 - b of the species, b = 1 / (1 + (N/Nb)^d),
// is always ionised (the impurity band merged with the band); the rest follows
// 1 - b n / (n + g Nc exp(-E/kT)) (acceptors with p and Nv).
#include "simulation/base/units.h"
#include "simulation/model/model_choice.h"

namespace carrier {

struct AltermattParameters {
  double NrefCm3, c, NbCm3, d, g;
};
// Table 1 of the paper, for P, As and B; nullptr for the isolated-level model.
const AltermattParameters* AltermattFor(IonisationModel m);

// The level's distance from its band, J, for the isolated level E0 (J) at density N (cm^-3).
Extended AltermattLevel(const AltermattParameters& a, Extended E0, Extended NCm3);
// The share that is always ionised is 1 - this.
Extended AltermattBoundShare(const AltermattParameters& a, Extended NCm3);

// The ionised fraction, with `occupancy` = n / Nc for donors (p / Nv for acceptors):
// exp(eta) with Boltzmann statistics, F_1/2(eta) with Fermi-Dirac.
Extended AltermattIonisedFraction(const AltermattParameters& a, Extended E0, Extended NCm3, Extended kT,
                                  Extended occupancy);

}  // namespace carrier
