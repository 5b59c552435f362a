#pragma once
// Band-gap narrowing in heavily doped silicon: the unified apparent narrowing of
// Klaassen, Slotboom and de Graaff, Solid-State Electron. 35, 125 (1992):
// dEg = V1 (F + sqrt(F^2 + C)), F = ln(N / N0), with V1 = 6.92 meV,
// N0 = 1.3e17 cm^-3, C = 0.5, N the total dopant density. Half of it lowers Ec,
// half raises Ev: with Boltzmann statistics only the whole enters n p, and the
// split only places the bands on the energy scale.
#include "simulation/model/model_choice.h"
#include "simulation/state.h"

namespace carrier {

constexpr double kKlaassenV1eV = 6.92e-3, kKlaassenN0Cm3 = 1.3e17, kKlaassenC = 0.5;

// The narrowing in eV at a total dopant density (cm^-3); 0 without narrowing or dopants.
double GapNarrowingEV(GapNarrowing model, double totalDopantsCm3);

// Sets the constants' band shifts for these densities (after SetPhysicalConstants).
void ApplyGapNarrowing(MaterialConstants& c, const ModelChoice& choice, const EnteredParameters& e);

}  // namespace carrier
