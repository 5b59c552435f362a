// carrier-sweep: the Run command without a window. Computes the sweep (10 K to
// 700 K unless told otherwise) for the parameters given on the command line and writes the result file
// that Save would write right after that Run, or the table as CSV.
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include <CLI/CLI.hpp>

#include "cli/carrier_sweep_help.h"
#include "cli/model_choice_options.h"
#include "cli/option_checks.h"
#include "cli/program_output.h"
#include "cli/programs.h"
#include "resultfile/atomic_write.h"
#include "resultfile/csv_export.h"
#include "resultfile/material_file.h"
#include "resultfile/result_commands.h"
#include "resultfile/result_file.h"
#include "simulation/base/errors.h"
#include "simulation/base/text_formats.h"
#include "simulation/base/user_language.h"
#include "simulation/commands/presets.h"
#include "simulation/commands/run_command.h"
#include "simulation/commands/value_readout.h"
#include "simulation/model/altermatt_ionisation.h"
#include "simulation/model/gap_narrowing.h"
#include "simulation/model/material.h"
#include "simulation/model/model_choice.h"
#include "simulation/model/model_parameters.h"
#include "simulation/model/mott_warning.h"
#include "simulation/solver/neutrality_warning.h"
#include "simulation/solver/temperature_sweep.h"
#include "simulation/state.h"

namespace {

using namespace carrier;

constexpr int kExitFailed = 1;
// A CSV is built whole before it replaces its file: about 70 bytes a row.
constexpr long kMaxCsvTemperatures = 2000000;

// Edit1..Edit8 in the window's order.
const char* const kValueOptions[8] = {"--Ed1", "--Ed2", "--Ea1", "--Ea2", "--Nd1", "--Nd2", "--Na1", "--Na2"};

// Takes the place of the window's edit boxes, so that the Run and Open commands can work without a
// window. It holds texts, not numbers; ReadParameterFields turns them into values.
class CommandLineFields : public ParameterFields {
 public:
  CommandLineFields() {
    // In the order of edits 1 to 10: four energies, four densities, then the range. With no
    // options the run is thus Ed1 = 39, Nd1 = 1E16, from 10 to 700.
    const char* start[] = {"39", "0", "0", "0", "1E16", "0", "0", "0", "10", "700"};
    for (int i = 0; i < 10; ++i) texts_[FieldOfEdit(i + 1)] = start[i];
  }
  // at() throws for a field that has no text, but the constructor has filled those of edits 1 to
  // 10.
  std::string FieldText(ParameterField field) const override { return texts_.at(field); }
  void SetFieldText(ParameterField field, const std::string& text) override { texts_[field] = text; }

 private:
  std::map<ParameterField, std::string> texts_;
};

// Drops the points, so the commands can fill their charts as usual at no cost in memory.
class NoSeries : public ChartSeries {
 public:
  void ClearPoints() override {}
  int AppendPoint(double, double) override { return 0; }
};

// One series serves each index asked for, which works because it stores nothing.
class NoCharts : public ChartSet {
 public:
  ChartSeries& FirstSeries(int) override { return series_; }

 private:
  NoSeries series_;
};

constexpr const char* kProgram = "carrier-sweep";

int UsageError(const std::string& line) { return SayAndEnd(kProgram, line, kExitUsage); }
int Failure(const std::string& line) { return SayAndEnd(kProgram, line, kExitFailed); }
int Finished(int status) { return FinishOutput(kProgram, status); }

bool WriteToStandardOutput(const std::string& bytes) {
  // Both tests are needed. fwrite may only have filled the buffer, and an error such as a full
  // disk can then first show when fflush empties it.
  return std::fwrite(bytes.data(), 1, bytes.size(), stdout) == bytes.size() && std::fflush(stdout) == 0;
}

// Why a write failed, for a terminal.
std::string FaultInEnglish(const FileFault& fault) {
  // The first three kinds have their own wording. The other two leave the switch and are described
  // by the system's text for errnum.
  switch (fault.kind) {
    case FileFault::Kind::WriteProtected:
      return "write-protected (its mode grants no write permission); not replaced";
    case FileFault::Kind::NotRegular:
      return "not a regular file";
    case FileFault::Kind::FolderNotWritable:
      return "the folder '" + Excerpt(fault.folder) +
             "' takes no new file, and a file is replaced only by a complete new one; left as it was (" +
             std::strerror(fault.errnum) + ")";
    case FileFault::Kind::Errno:
    case FileFault::Kind::TooLarge:
      break;
  }
  return std::strerror(fault.errnum);
}

// The texts as typed. Besides the format, the members start empty or with their type's own
// defaults, and the Check and Read functions below decide what is acceptable.
struct Options {
  std::string preset;
  std::string values[8];  // edit number - 1 -> text
  std::string output;
  std::string format = "dat";
  std::string from;
  std::string check;
  ModelChoiceTexts model;
  std::string To, Te;
  CsvOptions csv;
};

int WriteOutput(const std::string& output, const std::string& text);

// A sweep longer than the result table, straight into CSV rows.
std::string LongSweepCsv(SimulationState& s, const CsvOptions& options) {
  // The preparation has to be complete before the first temperature is solved. Gap narrowing comes
  // last because it works on the constants the two calls before it have set.
  SetMaterialConstants(s.constants, s.choice);
  SetPhysicalConstants(s.constants, s.choice);
  ApplyGapNarrowing(s.constants, s.choice, s.entered);
  s.resultsChoice = s.choice;
  // The helper for the extra columns is built only when they are asked for. The preamble and each
  // row get the same pointers, null where there is none, so the header and the rows agree on their
  // columns.
  std::optional<DerivedColumns> derived;
  if (options.withDerived) derived.emplace(s.entered, s.choice);
  std::optional<RecordTransport> transport;
  if (options.withTransport) transport.emplace(s.entered, s.choice);
  // Grows to the whole file in memory: at about 70 bytes a row, the 2000000 temperatures that
  // ComputeAndWrite admits make some 140 MB.
  std::string csv =
      CsvPreamble(s.entered, s.choice, options, derived ? &*derived : nullptr, transport ? &*transport : nullptr);
  // Cleared first, so that the warning afterwards speaks of this sweep alone.
  s.unmetBalance = UnmetBalance();
  SweepTemperatures(s, [&](const ResultRecord& r) {
    AppendCsvRow(csv, r, derived ? &*derived : nullptr, transport ? &*transport : nullptr);
    // balanceUnmet belongs to the temperature just solved, so it has to be noted here, before the
    // solver moves on to the next.
    s.unmetBalance.Note(r.T, s.solver.balanceUnmet);
    return true;
  });
  return csv;
}

// The command line as given: the texts, and each option's place to ask whether it was given.
struct CommandLine {
  // CLI11 writes into these members by reference, so a CommandLine must not be copied or moved
  // after DeclareOptions. The option pointers belong to the CLI::App and are valid while it lives.
  Options o;
  bool help = false, version = false;
  CLI::Option* valueOptions[8] = {};
  CLI::Option* presetOption = nullptr;
  CLI::Option* outputOption = nullptr;
  CLI::Option* fromOption = nullptr;
  CLI::Option* checkOption = nullptr;
  CLI::Option* csvFlags[3] = {};
  // Must be as long as the `model` array in DeclareOptions, which is copied in without a bounds
  // check.
  CLI::Option* modelOptions[11] = {};
  // The scattering model's lattice mobilities and exponents, as a fit returns them.
  std::vector<std::pair<const ModelParameter*, CLI::Option*>> transportOptions;
  // A fixed array because the options are bound to its strings; a growing vector would move them
  // and leave the bindings dangling.
  std::string transportValues[4];

  // Goes by the number of times an option was typed, so one given with an empty text still counts
  // as given.
  bool Given(const CLI::Option* option) const { return option->count() > 0; }
  // A file in place of a computation.
  bool Reading() const { return Given(fromOption) || Given(checkOption); }
};

void DeclareOptions(CLI::App& app, CommandLine& c) {
  Options& o = c.o;
  app.set_help_flag();  // the help text is ours
  app.allow_extras();   // reported below, in our words
  app.add_flag("--help,-h", c.help);
  app.add_flag("--version", c.version);
  // Declares an option that takes one text and refuses to be given twice. The flags are declared
  // directly, since they take no value.
  auto option = [&app](const std::string& name, std::string& into) {
    // A value given twice is a slip, as carrier-fit and the module say too.
    return app.add_option(name, into)->multi_option_policy(CLI::MultiOptionPolicy::Throw);
  };
  for (int k = 0; k < 8; ++k) c.valueOptions[k] = option(kValueOptions[k], o.values[k]);
  c.presetOption = option("--preset", o.preset);
  c.outputOption = option("-o", o.output);
  option("--format", o.format);
  c.csvFlags[0] = app.add_flag("--with-parameters", o.csv.withParameters);
  c.csvFlags[1] = app.add_flag("--with-derived", o.csv.withDerived);
  c.csvFlags[2] = app.add_flag("--with-transport", o.csv.withTransport);
  c.fromOption = option("--from", o.from);
  c.checkOption = option("--check", o.check);
  CLI::Option* model[] = {option("--material", o.model.material),
                          option("--statistics", o.model.statistics),
                          option("--gD", o.model.gD),
                          option("--gA", o.model.gA),
                          option("--ionisation", o.model.ionisation),
                          option("--gap-narrowing", o.model.gapNarrowing),
                          option("--mobility", o.model.mobility),
                          option("--hall-factor", o.model.hallFactor),
                          option("--To", o.To),
                          option("--Te", o.Te),
                          option("--step", o.model.step)};
  std::copy(std::begin(model), std::end(model), c.modelOptions);
  // Stops at four, the number of strings in transportValues. The size is read before the new pair
  // is added, so the first option writes to slot 0, the second to slot 1 and so on, and
  // ReadChoiceAndRange can pair them by index.
  for (const ModelParameter* p : FittableParameters())
    if (p->kind == ParameterKind::kTransport && c.transportOptions.size() < std::size(c.transportValues))
      c.transportOptions.emplace_back(
          p, option(std::string("--") + p->name, c.transportValues[c.transportOptions.size()]));
}

// Parses the command line; a status to end with (help, version, a slip), or none to go on.
std::optional<int> ParseCommandLine(CLI::App& app, int argc, char** argv, const CommandLine& c) {
  // ArgumentMismatch derives from ParseError and has to be caught first, or its handler would
  // never run. The help flag may already be set when an option's values are refused, and then the
  // help is printed instead of the complaint.
  try {
    app.parse(argc, argv);
  } catch (const CLI::ArgumentMismatch& e) {
    if (c.help) {
      std::fputs(CurrentUserLanguage() == UserLanguage::kJapanese ? kSweepHelpJapanese : kSweepHelp, stdout);
      return Finished(0);
    }
    return UsageError(ParseProblem(e));
  } catch (const CLI::ParseError& e) {
    return UsageError(ParseProblem(e));
  }
  // Help and version end the run before leftover arguments are looked at, so they work beside a
  // stray word.
  if (c.help) {
    std::fputs(CurrentUserLanguage() == UserLanguage::kJapanese ? kSweepHelpJapanese : kSweepHelp, stdout);
    return Finished(0);
  }
  if (c.version) {
    std::fputs("carrier-sweep " CARRIERSIM_VERSION "\n", stdout);
    return Finished(0);
  }
  // No positional is declared, so a bare file name lands here, and the message points to the
  // options that take one.
  if (!app.remaining().empty())
    return UsageError(LeftOverArgument(Excerpt(app.remaining().front()),
                                       UserText("carrier", "ファイルは -o、--from、--check で指定します")));
  return std::nullopt;
}

// The options' values and combinations; a usage status where one is wrong.
std::optional<int> CheckOptions(const CommandLine& c) {
  // Looks at how options combine and at the typed values, without computing or opening anything.
  // The first slip found is the one reported.
  const Options& o = c.o;
  // The length is tested first, so preset[0] is read only where there is one character. The limits
  // '1' to '4' let FillFields get the number by subtracting '0', as '3' - '0' = 3.
  if (c.Given(c.presetOption) && (o.preset.size() != 1 || o.preset[0] < '1' || o.preset[0] > '4'))
    return UsageError(NotOneOf("--preset", o.preset, "1, 2, 3, 4"));
  if (o.format != "dat" && o.format != "csv") return UsageError(NotOneOf("--format", o.format, "dat, csv"));
  for (const CLI::Option* flag : c.csvFlags)
    if (c.Given(flag) && o.format != "csv") return UsageError(flag->get_name() + " only with --format csv");
  for (int k = 0; k < 8; ++k) {
    if (!c.Given(c.valueOptions[k])) continue;
    // Parsed only to check it. The text itself goes on to the fields and is read again by
    // ReadParameterFields. Options 0 to 3 are energies, 4 to 7 densities.
    double value = 0;
    std::string problem;
    if (!RuledValue(kValueOptions[k], o.values[k], k < 4 ? ValueKind::kEnergyMeV : ValueKind::kDensityCm3, value,
                    problem))
      return UsageError(problem);
  }
  // A file in place of a computation: no parameter option may come with it.
  if (c.Given(c.fromOption) && c.Given(c.checkOption)) return UsageError("--from and --check exclude each other");
  if (!c.Reading()) return std::nullopt;
  // Both together were refused above, so if it is not --from it must be --check.
  const std::string given = c.Given(c.fromOption) ? "--from" : "--check";
  if (c.Given(c.presetOption)) return UsageError(given + " and --preset exclude each other");
  for (int k = 0; k < 8; ++k)
    if (c.Given(c.valueOptions[k])) return UsageError(given + " and " + kValueOptions[k] + " exclude each other");
  // The file brings its own model choice, so each of these would contradict it. --format and the
  // CSV flags are not refused, because --from can write the results in either format.
  for (const CLI::Option* m : c.modelOptions)
    if (c.Given(m)) return UsageError(given + " and " + m->get_name() + " exclude each other (the file says)");
  for (const auto& [parameter, option] : c.transportOptions)
    if (c.Given(option))
      return UsageError(given + " and " + option->get_name() + " exclude each other (the file says)");
  return std::nullopt;
}

// The model's choice and the range; a usage status where one is wrong.
std::optional<int> ReadChoiceAndRange(CommandLine& c, ModelChoice& choice) {
  Options& o = c.o;
  // Transport columns need a mobility model: the scattering one unless told.
  if (o.csv.withTransport && o.model.mobility.empty() && !c.Reading()) o.model.mobility = "scattering";
  std::string problem;
  // Comes before the lattice values below, which are set on the choice it has read.
  if (!ReadModelChoice(o.model, choice, problem)) return UsageError(problem);
  for (std::size_t k = 0; k < c.transportOptions.size(); ++k) {
    const auto& [parameter, option] = c.transportOptions[k];
    if (!c.Given(option)) continue;
    double value = 0;
    if (!RuledValue(option->get_name().c_str(), c.transportValues[k], *parameter->rule, value, problem))
      return UsageError(problem);
    // An empty text means the value was taken. Otherwise the text is completed with the dashes of
    // the option and ends the run.
    problem = SetTransportValue(choice, parameter->name, value);
    if (!problem.empty()) return UsageError("--" + problem);
  }
  if (!o.model.hallFactor.empty() && !choice.TransportOn())
    return UsageError("--hall-factor needs a mobility model (--mobility or --with-transport)");
  // The same defaults as in CommandLineFields, so one limit given alone is compared with the
  // other's default: --To 800 is refused because 700 < 800. Equal limits pass. The numbers serve
  // this check alone; the fields get the texts.
  double To = 10, Te = 700;
  if (!o.To.empty() && !RuledValue("--To", o.To, ValueKind::kTemperatureK, To, problem)) return UsageError(problem);
  if (!o.Te.empty() && !RuledValue("--Te", o.Te, ValueKind::kTemperatureK, Te, problem)) return UsageError(problem);
  if (Te < To) return UsageError("--Te '" + std::to_string(Te) + "' is below --To");
  if (c.Given(c.checkOption) && c.Given(c.outputOption)) return UsageError("--check writes nothing: no -o with it");
  return std::nullopt;
}

// --check: reads the file as Open does and says what it holds.
int CheckFile(const std::string& path) {
  auto state = std::make_unique<SimulationState>();
  HeadlessPrompt prompt;
  NoCharts charts;
  CommandLineFields fields;
  // The verdict is what --check is asked for, so a refusal goes to standard output just as "ok"
  // does. The exit status tells the two apart.
  try {
    GivenFileToOpen file(path);
    OpenCommand(*state, prompt, file, fields, charts, '.');
  } catch (const CommandError& e) {
    std::printf("%s\n", OneLineMessage(e).c_str());
    return Finished(kExitFailed);
  }
  // recordCount is the index of the last record, so 6900 means 6901 records, and a negative value
  // means none.
  const int records = state->recordCount < 0 ? 0 : state->recordCount + 1;
  std::printf("%s: ok, %d records\n", path.c_str(), records);
  return Finished(0);
}

// --from: the file's results, to be written again; a failure status, or none.
std::optional<int> OpenGivenFile(const Options& o, SimulationState& state) {
  // Prompt, charts and fields are there because OpenCommand needs them, and they are dropped on
  // return. What the caller uses is left in `state`.
  HeadlessPrompt prompt;
  NoCharts charts;
  CommandLineFields fields;
  try {
    GivenFileToOpen file(o.from);
    OpenCommand(state, prompt, file, fields, charts, '.');
  } catch (const CommandError& e) {
    return Failure(OneLineMessage(e));
  }
  // Results computed without a mobility model can still get transport columns, with the scattering
  // model put in here. CheckOptions admits --with-transport for CSV alone, so this change never
  // reaches a result file. The choice is checked again because the file's other settings may not
  // go with that model.
  if (o.csv.withTransport && !state.resultsChoice.TransportOn()) {
    state.resultsChoice.mobility = MobilityModel::kScattering;
    const std::string wrong = MobilityModelProblem(state.resultsChoice);
    if (!wrong.empty()) return Failure("--with-transport: " + wrong);
  }
  return std::nullopt;
}

// The fields as the window would hold them: the preset, then each value given.
void FillFields(const CommandLine& c, CommandLineFields& fields) {
  const Options& o = c.o;
  // The preset goes first, so a value given beside it replaces the preset's own: with --preset 2
  // --Nd1 3E15, Nd1 is 3E15 and the other fields are as the preset leaves them.
  if (!o.preset.empty()) ApplyPreset(o.preset[0] - '0', fields);
  for (int k = 0; k < 8; ++k)
    if (c.Given(c.valueOptions[k])) fields.SetFieldText(kDopantFields[k], o.values[k]);
  if (!o.To.empty()) fields.SetFieldText(ParameterField::kTo, o.To);
  if (!o.Te.empty()) fields.SetFieldText(ParameterField::kTe, o.Te);
}

// The number of temperatures and how it is said: counted exactly only where that
// is quick (the running sum may add or drop the last one), else estimated.
long SweepCount(const SimulationState& state, const ModelChoice& choice, std::string& about) {
  // From 10 to 700 in steps of 1 this is 690 + 1 = 691, both ends counted.
  const double estimate = std::floor((state.entered.Te - state.entered.To) / choice.stepK) + 1;
  // An estimate above 2000001 is used as it is, cut to 1e18 so that it fits a 64-bit long;
  // converting a larger double would be undefined. Below that the sweep is counted, up to one more
  // than the limit, which is enough to show that it is too long.
  const long length = estimate > kMaxCsvTemperatures + 1.0 ? static_cast<long>(std::min(estimate, 1e18))
                                                           : SweepLength(state, kMaxCsvTemperatures + 1L);
  // "about" marks an estimate, so the messages do not present it as an exact count.
  about = (estimate > kMaxCsvTemperatures + 1.0 ? "about " : "") + std::to_string(length);
  return length;
}

// The computation and its output.
int ComputeAndWrite(const CommandLine& c, const ModelChoice& choice) {
  const Options& o = c.o;
  auto state = std::make_unique<SimulationState>();
  HeadlessPrompt prompt;
  NoCharts charts;
  CommandLineFields fields;
  // The order matters from here on: the fields are filled, the choice is set, and the entered
  // values are read, before the length can be known and a way of computing picked.
  FillFields(c, fields);
  // Set before the length is counted and the sweep is run, since SweepLength and RunCommand are
  // handed the state and not this choice.
  state->choice = choice;
  try {
    ReadParameterFields(*state, fields, '.');
  } catch (const CommandError& e) {
    return Failure("the computation failed: " + OneLineMessage(e));
  }
  // Warnings go to standard error, so that with -o - the data on standard output stay unmixed.
  std::fputs(MottWarningLines(MottExcesses(state->entered, choice)).c_str(), stderr);
  std::string about;
  const long length = SweepCount(*state, choice, about);
  // Three cases: above 2000000 temperatures neither format is written, above kTableCapacity only
  // CSV is, and up to kTableCapacity both are. All this is settled before the computation starts.
  if (length > kMaxCsvTemperatures)
    return UsageError("the sweep has " + about + " temperatures; at most " + std::to_string(kMaxCsvTemperatures) +
                      " are written (csv), " + std::to_string(kTableCapacity) +
                      " in a result file: a larger --step or a smaller range");
  if (length > kTableCapacity && o.format != "csv")
    return UsageError("the sweep has " + about + " temperatures; a result file holds at most " +
                      std::to_string(kTableCapacity) + ": use --format csv, or a larger --step or smaller range");
  std::string csv;
  try {
    // A sweep that fits the result table takes the window's own Run command. A longer one goes row
    // by row into `csv` without the table.
    if (length > kTableCapacity)
      csv = LongSweepCsv(*state, o.csv);
    else
      RunCommand(*state, prompt, fields, charts, '.');
  } catch (const CommandError& e) {
    return Failure("the computation failed: " + OneLineMessage(e));
  }
  // Both ways of computing leave their unmet balances in the state, so one call reports for
  // either.
  std::fputs(UnmetBalanceLines(state->unmetBalance, choice.IsDefault()).c_str(), stderr);
  // The long way has not filled the table, so ResultTableCsv would have nothing to write from; the
  // finished text is used instead.
  if (length > kTableCapacity) return WriteOutput(o.output, csv);
  return WriteOutput(o.output, o.format == "csv" ? ResultTableCsv(*state, o.csv) : ResultFileText(*state));
}

int Main(int argc, char** argv) {
  // Has to come before parsing, because help and messages are chosen by the language set here.
  UseLanguage(LanguageOfEnvironment());
  // A file size limit then fails the write instead of killing the process.
  std::signal(SIGXFSZ, SIG_IGN);

  // Declared before the app, so the strings it is bound to outlive it. The app in turn lives to
  // the end of Main, since Given asks its options until then.
  CommandLine c;
  CLI::App app("carrier-sweep");
  DeclareOptions(app, c);
  if (const auto status = ParseCommandLine(app, argc, argv, c)) return *status;
  // Runs before EmptyOptionValue and before the model is read, so a wrong combination is reported
  // ahead of a wrong model value.
  if (const auto status = CheckOptions(c)) return *status;
  // After the values' own checks, which say more of a parameter's empty text.
  if (const std::string empty = EmptyOptionValue(app); !empty.empty()) return UsageError(empty);
  ModelChoice choice;
  if (const auto status = ReadChoiceAndRange(c, choice)) return *status;
  // Comes before the demand for an output, because --check writes no file.
  if (c.Given(c.checkOption)) return CheckFile(c.o.check);
  if (!c.Given(c.outputOption)) return UsageError("no output given: -o FILE, or -o - for standard output (see --help)");
  if (c.Given(c.fromOption)) {
    auto state = std::make_unique<SimulationState>();
    if (const auto status = OpenGivenFile(c.o, *state)) return *status;
    const Options& o = c.o;
    // The results are written as the file held them; nothing is computed again by the sweep.
    return WriteOutput(o.output, o.format == "csv" ? ResultTableCsv(*state, o.csv) : ResultFileText(*state));
  }
  return ComputeAndWrite(c, choice);
}

// Returns the exit status. A dash means standard output; anything else is a path, which
// WriteFileAtomically replaces as a whole.
int WriteOutput(const std::string& output, const std::string& text) {
  FileFault fault;
  if (output == "-") {
    if (!WriteToStandardOutput(text)) return Finished(kExitOutput);
  } else if (!WriteFileAtomically(output, text, &fault)) {
    return Failure("cannot write '" + Excerpt(output) + "': " + FaultInEnglish(fault));
  }
  // Standard output has already been flushed and checked by WriteToStandardOutput, so success
  // needs no further FinishOutput.
  return 0;
}

}  // namespace

// Turns exceptions that Main let through into a status, so that a caller of this function sees no
// exception derived from std::exception.
int RunCarrierSweep(int argc, char** argv) {
  try {
    return Main(argc, argv);
  } catch (const std::exception& e) {  // out of memory and the like: still one line, still a status
    std::fprintf(stderr, "carrier-sweep: %s\n", e.what());
    return kExitFailed;
  }
}
