#pragma once
// The keys an analysis file gives the fields and the entered values, for its
// writer and its reader alike.
#include "simulation/state.h"

namespace carrier::analysis_keys {

inline constexpr const char* kFieldKeys[11] = {"Ed1", "Ed2", "Ea1", "Ea2", "Nd1", "Nd2", "Na1", "Na2", "To", "Te", "T"};
inline constexpr const char* kEnteredKeys[10] = {"Ed1", "Ed2", "Ea1", "Ea2", "Nd1", "Nd2", "Na1", "Na2", "To", "Te"};
inline double EnteredParameters::*const kEnteredMembers[10] = {
    &EnteredParameters::Ed1, &EnteredParameters::Ed2, &EnteredParameters::Ea1, &EnteredParameters::Ea2,
    &EnteredParameters::Nd1, &EnteredParameters::Nd2, &EnteredParameters::Na1, &EnteredParameters::Na2,
    &EnteredParameters::To,  &EnteredParameters::Te};

}  // namespace carrier::analysis_keys
