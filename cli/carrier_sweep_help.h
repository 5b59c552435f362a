#pragma once

namespace carrier {

// What carrier-sweep --help prints, in English and in Japanese.
extern const char kSweepHelp[];
extern const char kSweepHelpJapanese[];

}  // namespace carrier
