#pragma once
// Klaassen's unified mobility model for silicon (Solid-State Electron. 35, 953
// and 961, 1992): majority and minority carriers, electron-hole scattering, the
// screening of the impurities by the free carriers and the clustering of
// impurities at very high densities. Electrons take the phosphorus parameters,
// holes the boron ones. Like every empirical silicon model it was fitted
// against the total dopant densities.
namespace carrier {

// Densities in cm^-3 at T in K: the donors and acceptors (all of them), the free carriers.
struct KlaassenInputs {
  double T = 300;
  double donors = 0, acceptors = 0;
  double n = 0, p = 0;
};

struct KlaassenMobility {
  double lattice = 0;   // cm^2/Vs, the phonons alone
  double impurity = 0;  // cm^2/Vs, impurities and the other carriers together (infinite without)
  double mobility = 0;  // the two by Matthiessen's rule
};

KlaassenMobility KlaassenElectronMobility(const KlaassenInputs& in);
KlaassenMobility KlaassenHoleMobility(const KlaassenInputs& in);

}  // namespace carrier
