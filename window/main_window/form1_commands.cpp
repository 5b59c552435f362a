// The main window's wiring: each button and menu item to its handler, and each
// handler to the command controller, through RunHandler.
#include <QAction>
#include <QPushButton>

#include "window/dialogs/model_options.h"
#include "window/dialogs/user_guide.h"
#include "window/main_window/form1.h"

// Two tables pair each action or button with a TForm1 member, and Route connects them; the actions
// and ModelOptions must already exist, as their pointers are copied into the tables. The short
// handlers below hand straight over to commands_. A path that is already known comes in through
// OpenFile instead, which leaves it in givenPath_ for OpenGivenFile to pick up.
void TForm1::WireCommands() {
  const std::pair<QAction*, void (TForm1::*)()> items[] = {
      {Open1, &TForm1::Open1Click},
      {Save1, &TForm1::Save1Click},
      {OpenAnalysis1, &TForm1::OpenAnalysis1Click},
      {SaveAnalysis1, &TForm1::SaveAnalysis1Click},
      {ImageExport1, &TForm1::ImageExport1Click},
      {CsvExport1, &TForm1::CsvExport1Click},
      {N2, &TForm1::N2Click},
      {N3, &TForm1::N3Click},
      {N4, &TForm1::N4Click},
      {N5, &TForm1::N5Click},
      {ImportMeasured1, &TForm1::ImportMeasured1Click},
      {FitMeasured1, &TForm1::FitMeasured1Click},
      {RemoveMeasured1, &TForm1::RemoveMeasured1Click},
      {HallFactor1, &TForm1::HallFactor1Click},
      {ZoomReset1, &TForm1::ZoomReset1Click},
      {Copy1, &TForm1::Copy1Click},
      {Guide1, &TForm1::Guide1Click},
      {About1, &TForm1::About1Click},
  };
  for (const auto& [action, handler] : items) Route(action, &QAction::triggered, handler);
  const std::pair<QPushButton*, void (TForm1::*)()> buttons[] = {
      {Button1, &TForm1::Button1Click},
      {Button2, &TForm1::Button2Click},
      {Button3, &TForm1::Button3Click},
      {ModelOptions->MaterialFileButton, &TForm1::MaterialFileClick},
  };
  for (const auto& [button, handler] : buttons) Route(button, &QPushButton::clicked, handler);
}

// ApplyFitClick also calls this directly, so an exception from Run unwinds through that handler
// and its put-back first.
void TForm1::Button1Click() { commands_->Run(progressThreshold_); }
void TForm1::Button2Click() { commands_->ReadOut(); }
void TForm1::Button3Click() { commands_->Clear(); }
void TForm1::N2Click() { commands_->Preset(1); }
void TForm1::N3Click() { commands_->Preset(2); }
void TForm1::N4Click() { commands_->Preset(3); }
void TForm1::N5Click() { commands_->Preset(4); }
void TForm1::Copy1Click() { commands_->Copy(); }
void TForm1::About1Click() { commands_->About(); }
void TForm1::Save1Click() { commands_->Save(); }
void TForm1::Open1Click() { commands_->Open(); }
void TForm1::ZoomReset1Click() { commands_->ResetZoom(); }
void TForm1::MaterialFileClick() { commands_->AddMaterialFile(materialFileChooser_); }

void TForm1::OpenFile(const std::string& path) {
  // Set before RunHandler, since the handler it runs takes no arguments and reads the path from
  // here.
  givenPath_ = path;
  RunHandler(&TForm1::OpenGivenFile);
}

// An analysis given on the command line or dropped opens as one, whatever its name.
void TForm1::OpenGivenFile() {
  if (carrier::IsAnalysisFile(givenPath_))
    OpenAnalysisAt(givenPath_);
  else
    commands_->OpenGiven(givenPath_);
}

void TForm1::Guide1Click() {
  // Made on the first click and owned by this window; later clicks bring the same guide back, and
  // raise() lifts one that is already open behind other windows.
  if (guide_ == nullptr) guide_ = new carrier::UserGuide(this);
  guide_->show();
  guide_->raise();
  guide_->activateWindow();
}
