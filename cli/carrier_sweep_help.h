#pragma once

namespace carrier {

// What carrier-sweep --help prints.
extern const char kSweepHelp[];

}  // namespace carrier
