#pragma once
// Ionised fractions of the dopant species against T.
#include <vector>

#include "simulation/analysis/model_records.h"

namespace carrier {

// Fraction of a species that is ionised at (T, EF), EF in J and the level
// energies in J as the solver takes them (Ed below Ec, Ea above Ev): the isolated
// level with the choice's degeneracy factor, or the doping-dependent model.
double IonisedFraction(const MaterialConstants& c, double T, double EF, const analysis::Species& species);

// The share left neutral, 1 - fraction, without the cancellation of that
// difference where the fraction is near 1: for an isolated level
// g e / (g e + 1) in extended precision, g e the level's occupancy ratio.
double NeutralFraction(const MaterialConstants& c, double T, double EF, const analysis::Species& species);
// Both at once, the same values as the two above, for one exponential.
void IonisedAndNeutralFractions(const MaterialConstants& c, double T, double EF, const analysis::Species& species,
                                double& ionised, double& neutral);

// Nd+/Nd per donor and Na-/Na per acceptor with non-zero density, labelled
// "Nd1+/Nd1", "Nd2+/Nd2", "Na1-/Na1", "Na2-/Na2", in that order; or, neutral, the
// shares 1 - fraction, labelled "1-Nd1+/Nd1" and so on.
std::vector<LabelledCurve> IonisedFractionCurves(const SimulationState& s, bool neutral = false);

}  // namespace carrier
