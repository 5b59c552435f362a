#pragma once
// Records whose charge balance the solver could not meet: the default choice keeps
// the model's interval between the band edges, and where the root lies inside a
// band (Nd1 = 1E20) its records sit on the edge, not neutral. Every front end says so.
#include <string>

#include "simulation/state.h"

namespace carrier {

// The temperatures of the runs, "12.3–45.6 K, 700.0 K", and how many records.
std::string UnmetBalanceRanges(const UnmetBalance& unmet);

// One sentence each, empty where every record is neutral: in the user's language
// for the window and the module, English for a terminal (with a line end).
// `modelInterval`: the default choice, which searches between the band edges only.
std::string UnmetBalanceText(const UnmetBalance& unmet, bool modelInterval);
std::string UnmetBalanceTextEnglish(const UnmetBalance& unmet, bool modelInterval);

}  // namespace carrier
