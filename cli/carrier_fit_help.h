#pragma once

namespace carrier {

// What carrier-fit --help prints in a Japanese locale (the English is beside Main).
extern const char kFitHelpJapanese[];

}  // namespace carrier
