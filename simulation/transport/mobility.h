#pragma once
// The free carriers' mobilities, the conductivity and the Hall coefficient of
// both carriers at one temperature, from the densities a solve gives.
//
// Scattering model: each mechanism's mobility alone,
//   lattice            muL = muL300 (T / 300)^-beta
//   ionised impurities Brooks-Herring (Chattopadhyay and Queisser 1981), screened by
//                      the free carriers n + p, NI = Nd+ + Na-
//   neutral impurities Erginsoy 1950, NN = the neutral donors and acceptors
// gives its relaxation time's energy law; the times combine at each energy
// (Matthiessen's rule) and the mobility and the Hall factor are their averages
// over the carriers' distribution (relaxation_averages.h).
// Arora, Hauser and Roulston 1982 for silicon: empirical in T and Nd + Na; its
// Hall factor averages a lattice part (the undoped mobility) and an impurity part.
//
// sigma = q (n muN + p muP); RH = (p rp muP^2 - n rn muN^2) / (q (n muN + p muP)^2);
// the Hall mobility muH = |RH| sigma.
#include "simulation/model/model_choice.h"

namespace carrier {

// What limits a carrier's mobility most, for the Hall factor by mechanism.
enum class ScatteringMechanism { kLattice, kIonisedImpurities, kNeutralImpurities };

// Densities in cm^-3 at T in K; the carriers' reduced Fermi levels where their
// statistics is Fermi-Dirac's.
struct TransportInputs {
  double T = 0;
  double n = 0, p = 0;
  double ionisedDonors = 0, ionisedAcceptors = 0;
  double neutralDonors = 0, neutralAcceptors = 0;
  bool fermiDirac = false;
  double etaN = 0, etaP = 0;  // (EF - Ec) / kT and (Ev - EF) / kT
  // Arora's and Klaassen's mobilities were fitted as sigma / (q N) with every
  // dopant counted, so the majority dopants' incomplete ionisation at room
  // temperature is inside them already; the free carriers of a solve would count
  // it twice. Their mobilities are divided by the majority carrier's share of the
  // net doping at 300 K (1 for a minority carrier, and where that share is whole).
  double ionisationScaleN = 1, ionisationScaleP = 1;
};

struct CarrierMobility {
  double mobility = 0;                           // cm^2/Vs, combined
  double lattice = 0, ionised = 0, neutral = 0;  // each mechanism alone; infinite where absent
  ScatteringMechanism limiting = ScatteringMechanism::kLattice;
  double averagedHallFactor = 1;  // <<tau^2>> / <<tau>>^2 of the mechanisms together
  double hallFactor = 1;          // the one RH takes: the averaged one, or the choice's
};

struct TransportValues {
  CarrierMobility electrons, holes;
  double sigma = 0;            // S/cm
  double rho = 0;              // Ohm cm; infinite without free carriers
  double hallCoefficient = 0;  // cm^3/C; NaN without free carriers
  double hallMobility = 0;     // cm^2/Vs
};

// The Hall factor of a mechanism for non-degenerate carriers: 3 pi / 8, 315 pi / 512, 1.
double MechanismHallFactor(ScatteringMechanism m);

// For a choice with a mobility model (MobilityModelProblem empty).
TransportValues ComputeTransport(const ModelChoice& choice, const TransportInputs& in);
// The same in two parts, for a caller that keeps one carrier's mobility while
// the other's parameters change: each carrier's mobility (its hallFactor not yet
// set), then both together with the Hall factors the choice takes.
CarrierMobility ComputeCarrierMobility(const ModelChoice& choice, const TransportInputs& in, bool electrons);
TransportValues CombineCarriers(const ModelChoice& choice, const TransportInputs& in, const CarrierMobility& electrons,
                                const CarrierMobility& holes);

}  // namespace carrier
