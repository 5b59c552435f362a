#pragma once
// What carrier-fit prints of a fit: the table, or JSON.
#include <string>
#include <vector>

#include "simulation/fit/dopant_fit.h"

namespace carrier {

struct FitReport {
  FitRequest request;  // with the defaults the data chose
  FitResult result;
  bool electrons = true;
  std::string summary;              // of the measured data
  std::vector<std::string> unused;  // the data's columns no quantity took
  double hallFactor = 1;            // of a density read from RH
  bool withResiduals = false;       // JSON: the residuals too
};

void PrintFitJson(const FitReport& report);
void PrintFitTable(const FitReport& report);

}  // namespace carrier
