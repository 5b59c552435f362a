/*
 * Sorts errors by their dynamic type, so a class derived from NoticeError also gets the plain box
 * and its caption.
 */
#include "simulation/commands/interfaces.h"

#include "simulation/base/errors.h"

namespace carrier {

void ReportCommandError(const std::exception& error, UserPrompt& prompt, ErrorDisplay& display) {
  if (const auto* notice = dynamic_cast<const NoticeError*>(&error)) {
    prompt.ShowMessage(notice->what(), notice->caption());
    return;
  }
  display.ShowError(FullMessage(error));
}

}  // namespace carrier
