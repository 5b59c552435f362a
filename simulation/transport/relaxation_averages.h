#pragma once
// The averages of a carrier's relaxation time over its energy distribution, the
// standard Boltzmann-transport forms: with x = E/kT,
//   <<t>> = int t(x) x^(3/2) (-df/dx) dx / int x^(3/2) (-df/dx) dx,
// mu = q <<tau>> / m* and the Hall factor r = <<tau^2>> / <<tau>>^2; f is
// Boltzmann's exp(eta - x) or Fermi-Dirac's 1 / (1 + exp(x - eta)).
//
// Each mechanism's relaxation time, in mobility units (q tau / m*, cm^2/Vs),
// follows its energy law and gives the mechanism's own mobility formula for
// non-degenerate carriers:
//   lattice (acoustic phonons)  t_L = muL (3 sqrt(pi) / 4) x^(-1/2)
//   ionised impurities          t_I = muI (sqrt(pi) / 8) x^(3/2) g(b) / g(b x / 3),
//                               g(y) = ln(1 + y) - y / (1 + y), Brooks-Herring's
//                               screening term with b its value at E = 3 kT
//   neutral impurities          t_N = muN, independent of energy
// and they combine at each energy by Matthiessen's rule, 1/t = sum of 1/t_k.
// For one mechanism the Hall factor is then 3 pi / 8, about 315 pi / 512 (exactly
// so where the screening term is constant) and 1.

namespace carrier {

struct MechanismMobilities {
  double lattice = 0;  // cm^2/Vs; infinite where the mechanism is absent
  double ionised = 0;
  double neutral = 0;
  double screening = 0;  // Brooks-Herring's b at E = 3 kT; infinite for a constant screening term
};

struct RelaxationAverages {
  double mobility = 0;    // cm^2/Vs
  double hallFactor = 1;  // <<tau^2>> / <<tau>>^2
};

// Boltzmann's distribution when `fermiDirac` is false (eta then plays no part);
// else Fermi-Dirac's at the reduced Fermi level eta = (EF - E_band) / kT, counted
// into the band.
RelaxationAverages AverageOverEnergy(const MechanismMobilities& m, bool fermiDirac = false, double eta = 0);

}  // namespace carrier
