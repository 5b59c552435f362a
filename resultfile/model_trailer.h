#pragma once
// What a result file records of a non-default choice: lines after the last
// record, which a reader of the plain format (it stops after record N) never
// sees. A file written with the defaults has none and stays as it always was.
//   [carrier-model]
//   material=GaAs                 (or material-json={...} for a user's material)
//   statistics=fermi-dirac
//   gD=2
//   gA=4
//   step=0.1
//   ionisation=level,level,level,altermatt-B   (Nd1, Nd2, Na1, Na2)
#include <string>

#include "simulation/model/model_choice.h"

namespace carrier {

inline constexpr const char* kModelTrailerHeading = "[carrier-model]";

// The trailer with CR LF line ends; empty for the default choice.
std::string ModelTrailerText(const ModelChoice& choice);

// Reads what follows the records: nothing, a trailer, or anything else (ignored,
// as the plain format always did). `firstLine` is the file line `rest` starts
// on. Throws CommandError naming the file, the line and the cause for a trailer
// with an unknown material, key or value.
ModelChoice ReadModelTrailer(const std::string& rest, int firstLine, const std::string& path);

}  // namespace carrier
