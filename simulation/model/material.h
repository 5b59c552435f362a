#pragma once
// The crystal of the model. By default a silicon-like material with its own,
// older constants; a ModelChoice may name another. Every Run sets them; an opened
// file is evaluated with those its choice gives.
#include "simulation/base/units.h"
#include "simulation/model/model_choice.h"
#include "simulation/state.h"

namespace carrier {

// The values every Run sets; the first part before the fields are read, the
// physical constants after (a failed conversion leaves those as they were).
void SetMaterialConstants(MaterialConstants& c, const ModelChoice& choice = ModelChoice());
void SetPhysicalConstants(MaterialConstants& c, const ModelChoice& choice = ModelChoice());

// Both, for evaluating the records of a run or of a file: with the gap narrowing
// the densities give, or, without them, for what does not depend on the doping
// (k, q, the masses).
MaterialConstants ChosenConstants(const ModelChoice& choice, const EnteredParameters& e);
MaterialConstants ChosenConstants(const ModelChoice& choice);
MaterialConstants RunConstants();

// The density-of-states masses at T, kg: the constants' own, or Green's for Si-lit.
void DensityOfStatesMasses(const MaterialConstants& c, double T, Extended& me, Extended& mh);

}  // namespace carrier
