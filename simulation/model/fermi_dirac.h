#pragma once
// The complete Fermi-Dirac integral of order 1/2, normalised so that F(eta) ->
// exp(eta) for eta -> -inf: F(eta) = (2/sqrt(pi)) int_0^inf sqrt(e) / (1 + exp(e - eta)) de.
// Below eta = -2 its alternating series in e^eta, summed in extended precision
// (no underflow until e^eta itself underflows); above, GSL's
// gsl_sf_fermi_dirac_half, which uses the same normalisation.
#include "simulation/base/units.h"

namespace carrier {

Extended FermiDiracHalf(Extended eta);

// The same in double precision, and the integral of order -1/2 (its derivative),
// for the solver's quick look, which has exp(eta) at hand already.
double FermiDiracHalfDouble(double eta, double expEta);
double FermiDiracMinusHalfDouble(double eta, double expEta);

}  // namespace carrier
