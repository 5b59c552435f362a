#pragma once
// Keeping a shown window inside its screen's available area, at any scale factor.
class QWidget;

namespace carrier {

// Smaller where it must be (its contents then scroll or share less room), then
// moved as far in as it goes. A window already inside stays as it is.
void FitIntoAvailableArea(QWidget& window);

}  // namespace carrier
