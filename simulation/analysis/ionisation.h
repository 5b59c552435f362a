#pragma once
// Ionised fractions of the dopant species against T.
#include <vector>

#include "simulation/analysis/model_records.h"

namespace carrier {

// Fraction of a species that is ionised at (T, EF), EF in J; the level energies
// in J as the solver takes them (Ed below Ec, Ea above Ev).
double DonorIonisedFraction(const MaterialConstants& c, double T, double EF, double Ed);
double AcceptorIonisedFraction(const MaterialConstants& c, double T, double EF, double Ea);
// The same for any species of the choice: the isolated level with the choice's
// degeneracy factor, or the doping-dependent model.
double IonisedFraction(const MaterialConstants& c, double T, double EF, const analysis::Species& species);

// Nd+/Nd per donor and Na-/Na per acceptor with non-zero density, labelled
// "Nd1+/Nd1", "Nd2+/Nd2", "Na1-/Na1", "Na2-/Na2", in that order.
std::vector<LabelledCurve> IonisedFractionCurves(const SimulationState& s);

}  // namespace carrier
