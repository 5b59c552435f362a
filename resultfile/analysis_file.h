#pragma once
// An analysis file (".carriersim"): an afternoon's work in the window, kept so
// that it reopens as it was. One JSON object:
//   {"format": "carriersim-analysis", "version": 1,
//    "fields": {"Ed1": "45", ..., "Te": "700", "T": "300"},   as typed
//    "options": {"model": {...}, "gD": "", "gA": "", "step": "0.1", "from": "10", "to": "700"},
//    "results": run or null, "comparisons": [run, ...],
//    "measured": {"source": "ge.csv", "text": "...", "hall_factor": 1, "headerless_holes": false} or null,
//    "hall_factor": 1,
//    "fit": {"parameters": ["Ed1", "Nd1"], "quantities": ["n"], "result": {...} or null} or null,
//    "view": {"page": 0, "neutral_share_log": false, "transport_view": 0, "arrhenius_on_measured": false,
//             "charts": [{"chart": "Chart2", "zoom": [x1, x2, y1, y2] or null, "arrhenius": false,
//                         "arrhenius_range": [T1, T2] or null, "arrhenius_power": 0}]}}
// A run keeps its records, not a recipe: reopened, it is the same numbers bit for
// bit, whether it came from a Run or from a result file, under any later version.
// Numbers are JSON numbers that read back as the same double; NaN is null and
// the infinities the strings "inf" and "-inf". The result files are untouched by
// any of this.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "simulation/fit/dopant_fit.h"
#include "simulation/fit/measured_data.h"
#include "simulation/model/model_choice.h"
#include "simulation/state.h"

namespace carrier {

inline constexpr const char* kAnalysisFormatName = "carriersim-analysis";
constexpr int kAnalysisFormatVersion = 1;
// Nine full runs and a measured file of 8 MB fit with room; anything far larger is not an analysis.
constexpr std::uint64_t kMaxAnalysisFileBytes = 64u << 20;

// A run's results as the window shows them.
struct AnalysisRun {
  EnteredParameters entered;
  ModelChoice choice;  // the results' choice
  ResultsOrigin origin = ResultsOrigin::kRun;
  int recordCount = 0;
  std::vector<ResultRecord> records;  // the table's records 0 .. recordCount (never beyond the table)
  UnmetBalance unmetBalance;
};

// The run in a state, and back: records, parameters, choice, origin and what the
// Run could not make neutral; the SI values and constants follow from them.
AnalysisRun RunOf(const SimulationState& s);
void RestoreRun(const AnalysisRun& run, SimulationState& s);

struct AnalysisMeasured {
  std::string source;  // the file's name, as read
  std::string text;    // its whole content: the analysis reopens without it
  MeasuredDataOptions options;
};

struct AnalysisFit {
  std::vector<int> parameters;  // ticked, indices into Ed1..r_p
  std::vector<MeasuredQuantity> quantities;
  std::optional<FitResult> result;
};

struct AnalysisChartView {
  std::string chart;                          // the chart's object name
  std::optional<std::array<double, 4>> zoom;  // x1, x2, y1, y2 where zoomed in
  bool arrhenius = false;
  std::optional<std::pair<double, double>> arrheniusRange;  // K
  double arrheniusPower = 0;
};

struct Analysis {
  // Edit1 .. Edit11 in order, as typed.
  std::array<std::string, 11> fields;
  // The option tab: its choice, and its number fields as typed (which the choice's numbers stand behind).
  ModelChoice options;
  std::string gD, gA, step, from, to;
  std::optional<AnalysisRun> results;
  std::vector<AnalysisRun> comparisons;
  std::optional<AnalysisMeasured> measured;
  double hallFactor = 1;  // for the measured files read next
  std::optional<AnalysisFit> fit;
  int page = 0;
  bool neutralShareLog = false;
  int transportView = 0;
  bool arrheniusOnMeasured = false;  // the Arrhenius lines fitted to the measured points
  std::vector<AnalysisChartView> charts;
};

// The file's text: indented JSON with LF line ends.
std::string AnalysisText(const Analysis& analysis);

// Reads and checks the whole text; `path` names it in messages. Throws
// ResultFileError with the file and the line (for text that is not JSON) or the
// key (for a value that is missing, of the wrong kind or out of range) and the
// cause. Nothing is returned then.
Analysis ReadAnalysisText(const std::string& text, const std::string& path);
// The same from the file, refused beyond kMaxAnalysisFileBytes.
Analysis ReadAnalysisFile(const std::string& path);

// Whether a file given to open is an analysis rather than a result file: its name
// ends in ".carriersim" (any case), or its first byte past white space is "{",
// which no result file has. A file that cannot be read is not one.
bool IsAnalysisFile(const std::string& path);

// Writes atomically: an existing file stays whole when writing fails. Throws
// NoticeError with the file and the cause.
void WriteAnalysisFile(const std::string& path, const Analysis& analysis);

}  // namespace carrier
