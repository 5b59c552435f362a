// carrier-sweep: the Run command without a window. Computes the sweep (10 K to
// 700 K unless told otherwise) for the parameters given on the command line and writes the result file
// that Save would write right after that Run, or the table as CSV.
#include <cerrno>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include <CLI/CLI.hpp>

#include "cli/model_choice_options.h"
#include "resultfile/atomic_write.h"
#include "resultfile/csv_export.h"
#include "resultfile/material_file.h"
#include "resultfile/result_commands.h"
#include "resultfile/result_file.h"
#include "simulation/base/errors.h"
#include "simulation/commands/presets.h"
#include "simulation/commands/run_command.h"
#include "simulation/base/text_formats.h"
#include "simulation/base/user_language.h"
#include "simulation/commands/value_readout.h"
#include "simulation/model/altermatt_ionisation.h"
#include "simulation/model/gap_narrowing.h"
#include "simulation/model/material.h"
#include "simulation/model/model_choice.h"
#include "simulation/model/mott_warning.h"
#include "simulation/solver/neutrality_warning.h"
#include "simulation/solver/temperature_sweep.h"
#include "simulation/state.h"

namespace {

using namespace carrier;

constexpr int kExitFailed = 1;
// A CSV is built whole before it replaces its file: about 70 bytes a row.
constexpr long kMaxCsvTemperatures = 2000000;
constexpr int kExitUsage = 2;
constexpr int kExitOutput = 3;  // standard output took not everything written to it

const char kHelp[] =
    "Usage: carrier-sweep [--preset N] [--Ed1 V] [--Ed2 V] [--Ea1 V] [--Ea2 V]\n"
    "                     [--Nd1 V] [--Nd2 V] [--Na1 V] [--Na2 V]\n"
    "                     [--material Si|Si-lit|Ge|GaAs|4H-SiC|FILE.json]\n"
    "                     [--statistics boltzmann|fermi-dirac] [--gD V] [--gA V]\n"
    "                     [--ionisation M,M,M,M] [--gap-narrowing none|klaassen]\n"
    "                     [--mobility none|scattering|arora] [--hall-factor R]\n"
    "                     [--To K] [--Te K] [--step K]\n"
    "                     [--format dat|csv [--with-parameters] [--with-derived]\n"
    "                                       [--with-transport]]\n"
    "                     -o FILE\n"
    "       carrier-sweep --from FILE [--format dat|csv [--with-...]] -o OUT\n"
    "       carrier-sweep --check FILE\n"
    "\n"
    "Computes the Fermi level and the carrier densities from 10 K to 700 K in steps\n"
    "of 0.1 K, exactly as the window's Run command does, and writes the result file\n"
    "that Save would write right after that Run (CR LF line ends, full stop as the\n"
    "decimal point). The window's Open command reads it back. With --format csv\n"
    "it writes the table as the window's \"CSVで書き出し...\" does instead.\n"
    "\n"
    "  --Ed1 V, --Ed2 V   ionisation energies of the two donor species, meV\n"
    "  --Ea1 V, --Ea2 V   ionisation energies of the two acceptor species, meV\n"
    "  --Nd1 V, --Nd2 V   densities of the two donor species, cm^-3\n"
    "  --Na1 V, --Na2 V   densities of the two acceptor species, cm^-3\n"
    "  --preset N         start from the window's parameter preset N (1 to 4);\n"
    "                     the values given one by one take precedence\n"
    "  --material M       the crystal: Si (the model's own silicon, the default),\n"
    "                     Si-lit (silicon with today's constants), Ge, GaAs,\n"
    "                     4H-SiC, or a JSON file with a material of one's own\n"
    "                     (docs/model.md, \"A material of one's own\")\n"
    "  --statistics S     boltzmann (the default) or fermi-dirac for the free\n"
    "                     carriers\n"
    "  --gD V, --gA V     degeneracy factors of donors and acceptors (the\n"
    "                     material's, 2 and 4, by default)\n"
    "  --ionisation LIST  the ionisation model of Nd1,Nd2,Na1,Na2, each level\n"
    "                     (the isolated level, the default) or altermatt-P,\n"
    "                     altermatt-As, altermatt-B (Altermatt et al. 2006, for\n"
    "                     silicon), e.g. altermatt-P,level,altermatt-B,level\n"
    "  --gap-narrowing G  none (the default) or klaassen: the band gap narrows\n"
    "                     with the total dopant density after Klaassen, Slotboom\n"
    "                     and de Graaff 1992, half from Ec and half from Ev\n"
    "                     (silicon only)\n"
    "  --mobility M       the carriers' mobility, for resistivity and Hall\n"
    "                     coefficient: none (the default), scattering (lattice,\n"
    "                     Brooks-Herring ionised and Erginsoy neutral impurities\n"
    "                     with the material's parameters) or arora (Arora et al.\n"
    "                     1982, silicon only); it changes no density\n"
    "  --hall-factor R    Hall factors of electrons and holes: R for both, RN,RP,\n"
    "                     or mechanism (3pi/8 where the lattice limits the\n"
    "                     mobility, 315pi/512 ionised impurities); 1 by default\n"
    "  --To K, --Te K     the first and last temperature (10 and 700; at least 1)\n"
    "  --step K           the temperature step (0.1). A result file holds at most\n"
    "                     7000 temperatures; --format csv writes up to 2000000\n"
    "  --format dat       the result file (the default)\n"
    "  --format csv       the table as CSV: a header row with the units\n"
    "                     (T[K],EF[eV],nT[cm^-3],pT[cm^-3]), then one row per\n"
    "                     temperature, 15 significant digits, full stop, LF\n"
    "  --with-parameters  (csv) begin with # comment lines naming the parameters,\n"
    "                     the material, the statistics and the options\n"
    "  --with-derived     (csv) add the columns Nd1+/Nd1[1] ... Na2-/Na2[1] (the\n"
    "                     ionised fraction of each species present), Ei[eV] and\n"
    "                     Ec[eV]; empty below the model's lowest temperature\n"
    "  --with-transport   (csv) add the columns mu_n[cm^2/Vs], mu_p[cm^2/Vs],\n"
    "                     rho[Ohm cm], RH[cm^3/C], muH[cm^2/Vs]; the mobility\n"
    "                     model is scattering unless --mobility says otherwise\n"
    "  -o FILE            write to FILE, replacing it only once it is complete;\n"
    "                     -o - writes to standard output. A write-protected FILE\n"
    "                     is never replaced\n"
    "  --from FILE        compute nothing: read the result file FILE with the\n"
    "                     window's Open checks and write it as Save (or, with\n"
    "                     --format csv, the CSV export) would; not together with\n"
    "                     the parameter options\n"
    "  --check FILE       read the result file FILE with the window's Open checks\n"
    "                     and print one line on standard output: \"FILE: ok, N\n"
    "                     records\" (records 0 to the count, so 6902 after a full\n"
    "                     sweep), or the message the window would show, with the\n"
    "                     file, the line and the cause\n"
    "  --help             show this text\n"
    "  --version          show the program's version\n"
    "\n"
    "Values are read like the window's fields: optional spaces, an optional sign,\n"
    "digits with an optional full stop, an optional exponent (1E16, 2.5e-5).\n"
    "Without options the parameters are those the window opens with:\n"
    "--Ed1 39 --Nd1 1E16, all others 0.\n"
    "\n"
    "Only regular files are read (no pipes, devices or folders), and none larger\n"
    "than 8 MiB.\n"
    "\n"
    "A choice other than the defaults is recorded after the records of a result\n"
    "file, so that Open restores it. Dopant densities above the material's Mott\n"
    "density get a warning on standard error.\n"
    "\n"
    "Exit status: 0 on success, 1 when the computation, the write or the file read\n"
    "fails, or --check refuses the file (no half-written file is left), 2 for a\n"
    "bad option or value, 3 when standard output cannot be written (said on\n"
    "standard error).\n";

// Edit1..Edit8 in the window's order.
const char* const kValueOptions[8] = {"--Ed1", "--Ed2", "--Ea1", "--Ea2", "--Nd1", "--Nd2", "--Na1", "--Na2"};

class CommandLineFields : public ParameterFields {
 public:
  CommandLineFields() {
    const char* start[] = {"39", "0", "0", "0", "1E16", "0", "0", "0", "10", "700"};
    for (int i = 0; i < 10; ++i) texts_[FieldOfEdit(i + 1)] = start[i];
  }
  std::string FieldText(ParameterField field) const override { return texts_.at(field); }
  void SetFieldText(ParameterField field, const std::string& text) override { texts_[field] = text; }

 private:
  std::map<ParameterField, std::string> texts_;
};

class NoSeries : public ChartSeries {
 public:
  void ClearPoints() override {}
  int AppendPoint(double, double) override { return 0; }
};

class NoCharts : public ChartSet {
 public:
  ChartSeries& FirstSeries(int) override { return series_; }

 private:
  NoSeries series_;
};

int UsageError(const std::string& line) {
  std::fprintf(stderr, "carrier-sweep: %s\n", line.c_str());
  return kExitUsage;
}

int Failure(const std::string& line) {
  std::fprintf(stderr, "carrier-sweep: %s\n", line.c_str());
  return kExitFailed;
}

// The status to end with once everything is written: kExitOutput, said on
// standard error, where standard output took not all of it (a full disk, a
// closed pipe).
int Finished(int status) {
  if (std::fflush(stdout) == 0 && !std::ferror(stdout)) return status;
  std::fprintf(stderr, "carrier-sweep: cannot write to standard output: %s\n", std::strerror(errno));
  return kExitOutput;
}

bool WriteToStandardOutput(const std::string& bytes) {
  return std::fwrite(bytes.data(), 1, bytes.size(), stdout) == bytes.size() && std::fflush(stdout) == 0;
}

// Why a write failed, for a terminal.
std::string FaultInEnglish(const FileFault& fault) {
  switch (fault.kind) {
    case FileFault::Kind::WriteProtected:
      return "write-protected (its mode grants no write permission); not replaced";
    case FileFault::Kind::NotRegular:
      return "not a regular file";
    case FileFault::Kind::FolderNotWritable:
      return std::string("the folder takes no new file, and the file cannot be rewritten in place (") +
             std::strerror(fault.errnum) + ")";
    case FileFault::Kind::Errno:
    case FileFault::Kind::TooLarge:
      break;
  }
  return std::strerror(fault.errnum);
}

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

// The option whose value is missing, from CLI11's message ("--Ed1: 1 required ...").
std::string OptionOfMismatch(const std::string& message) {
  const std::size_t colon = message.find(':');
  return colon == std::string::npos ? message : message.substr(0, colon);
}

int WriteOutput(const std::string& output, const std::string& text);

// A sweep longer than the result table, straight into CSV rows.
std::string LongSweepCsv(SimulationState& s, const CsvOptions& options) {
  SetMaterialConstants(s.constants, s.choice);
  SetPhysicalConstants(s.constants, s.choice);
  ApplyGapNarrowing(s.constants, s.choice, s.entered);
  s.resultsChoice = s.choice;
  std::optional<DerivedColumns> derived;
  if (options.withDerived) derived.emplace(s.entered, s.choice);
  std::optional<RecordTransport> transport;
  if (options.withTransport) transport.emplace(s.entered, s.choice);
  std::string csv =
      CsvPreamble(s.entered, s.choice, options, derived ? &*derived : nullptr, transport ? &*transport : nullptr);
  s.unmetBalance = UnmetBalance();
  SweepTemperatures(s, [&](const ResultRecord& r) {
    csv += CsvRow(r, derived ? &*derived : nullptr, transport ? &*transport : nullptr);
    s.unmetBalance.Note(r.T, s.solver.balanceUnmet);
    return true;
  });
  return csv;
}

int Main(int argc, char** argv) {
  UseLanguage(LanguageOfEnvironment());
  // A file size limit then fails the write instead of killing the process.
  std::signal(SIGXFSZ, SIG_IGN);

  Options o;
  CLI::App app("carrier-sweep");
  app.set_help_flag();  // the help text is ours
  app.allow_extras();   // reported below, in our words
  bool help = false, version = false;
  app.add_flag("--help,-h", help);
  app.add_flag("--version", version);
  auto option = [&app](const std::string& name, std::string& into) {
    // A value given twice is a slip, as carrier-fit and the module say too.
    return app.add_option(name, into)->multi_option_policy(CLI::MultiOptionPolicy::Throw);
  };
  CLI::Option* valueOptions[8];
  for (int k = 0; k < 8; ++k) valueOptions[k] = option(kValueOptions[k], o.values[k]);
  CLI::Option* presetOption = option("--preset", o.preset);
  CLI::Option* outputOption = option("-o", o.output);
  option("--format", o.format);
  CLI::Option* parametersFlag = app.add_flag("--with-parameters", o.csv.withParameters);
  CLI::Option* derivedFlag = app.add_flag("--with-derived", o.csv.withDerived);
  CLI::Option* transportFlag = app.add_flag("--with-transport", o.csv.withTransport);
  CLI::Option* fromOption = option("--from", o.from);
  CLI::Option* checkOption = option("--check", o.check);
  CLI::Option* modelOptions[] = {option("--material", o.model.material),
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
  try {
    app.parse(argc, argv);
  } catch (const CLI::ArgumentMismatch& e) {
    if (help) {
      std::fputs(kHelp, stdout);
      return Finished(0);
    }
    const std::string what = e.what();
    if (what.find("at most") != std::string::npos || what.find("received") != std::string::npos)
      return UsageError(OptionOfMismatch(what) + " given more than once");
    return UsageError(OptionOfMismatch(what) + " needs a value");
  } catch (const CLI::ParseError& e) {
    return UsageError(std::string(e.what()) + " (see --help)");
  }
  if (help) {
    std::fputs(kHelp, stdout);
    return Finished(0);
  }
  if (version) {
    std::fputs("carrier-sweep " CARRIERSIM_VERSION "\n", stdout);
    return Finished(0);
  }
  if (!app.remaining().empty())
    return UsageError("unknown option '" + Excerpt(app.remaining().front()) + "' (see --help)");

  if (presetOption->count() > 0) {
    if (o.preset.size() != 1 || o.preset[0] < '1' || o.preset[0] > '4')
      return UsageError("--preset '" + Excerpt(o.preset) + "': not one of 1, 2, 3, 4");
  }
  if (o.format != "dat" && o.format != "csv")
    return UsageError("--format '" + Excerpt(o.format) + "': not one of dat, csv");
  for (const CLI::Option* flag : {parametersFlag, derivedFlag, transportFlag})
    if (flag->count() > 0 && o.format != "csv") return UsageError(flag->get_name() + " only with --format csv");
  for (int k = 0; k < 8; ++k) {
    if (valueOptions[k]->count() == 0) continue;
    double value = 0;
    std::string problem;
    if (!RuledValue(kValueOptions[k], o.values[k], k < 4 ? ValueKind::kEnergyMeV : ValueKind::kDensityCm3, value,
                    problem))
      return UsageError(problem);
  }

  // A file in place of a computation: no parameter option may come with it.
  const bool reading = fromOption->count() > 0 || checkOption->count() > 0;
  if (fromOption->count() > 0 && checkOption->count() > 0) return UsageError("--from and --check exclude each other");
  if (reading) {
    const char* given = fromOption->count() > 0 ? "--from" : "--check";
    if (presetOption->count() > 0) return UsageError(std::string(given) + " and --preset exclude each other");
    for (int k = 0; k < 8; ++k)
      if (valueOptions[k]->count() > 0)
        return UsageError(std::string(given) + " and " + kValueOptions[k] + " exclude each other");
    for (const CLI::Option* m : modelOptions)
      if (m->count() > 0)
        return UsageError(std::string(given) + " and " + m->get_name() + " exclude each other (the file says)");
  }
  // Transport columns need a mobility model: the scattering one unless told.
  if (o.csv.withTransport && o.model.mobility.empty() && !reading) o.model.mobility = "scattering";
  ModelChoice choice;
  std::string problem;
  if (!ReadModelChoice(o.model, choice, problem)) return UsageError(problem);
  if (!o.model.hallFactor.empty() && !choice.TransportOn())
    return UsageError("--hall-factor needs a mobility model (--mobility or --with-transport)");
  double To = 10, Te = 700;
  if (!o.To.empty() && !RuledValue("--To", o.To, ValueKind::kTemperatureK, To, problem)) return UsageError(problem);
  if (!o.Te.empty() && !RuledValue("--Te", o.Te, ValueKind::kTemperatureK, Te, problem)) return UsageError(problem);
  if (Te < To) return UsageError("--Te '" + std::to_string(Te) + "' is below --To");
  if (checkOption->count() > 0 && outputOption->count() > 0) return UsageError("--check writes nothing: no -o with it");

  auto state = std::make_unique<SimulationState>();
  HeadlessPrompt prompt;
  NoCharts charts;
  CommandLineFields fields;

  if (checkOption->count() > 0) {
    try {
      GivenFileToOpen file(o.check);
      OpenCommand(*state, prompt, file, fields, charts, '.');
    } catch (const CommandError& e) {
      std::printf("%s\n", OneLineMessage(e).c_str());
      return Finished(kExitFailed);
    }
    const int records = state->recordCount < 0 ? 0 : state->recordCount + 1;
    std::printf("%s: ok, %d records\n", o.check.c_str(), records);
    return Finished(0);
  }

  if (outputOption->count() == 0)
    return UsageError("no output given: -o FILE, or -o - for standard output (see --help)");

  if (fromOption->count() > 0) {
    try {
      GivenFileToOpen file(o.from);
      OpenCommand(*state, prompt, file, fields, charts, '.');
    } catch (const CommandError& e) {
      return Failure(OneLineMessage(e));
    }
    if (o.csv.withTransport && !state->resultsChoice.TransportOn()) {
      state->resultsChoice.mobility = MobilityModel::kScattering;
      const std::string wrong = MobilityModelProblem(state->resultsChoice);
      if (!wrong.empty()) return Failure("--with-transport: " + wrong);
    }
  } else {
    if (!o.preset.empty()) ApplyPreset(o.preset[0] - '0', fields);
    for (int k = 0; k < 8; ++k)
      if (valueOptions[k]->count() > 0) fields.SetFieldText(kDopantFields[k], o.values[k]);
    if (!o.To.empty()) fields.SetFieldText(ParameterField::kTo, o.To);
    if (!o.Te.empty()) fields.SetFieldText(ParameterField::kTe, o.Te);
    state->choice = choice;
    try {
      ReadParameterFields(*state, fields, '.');
    } catch (const CommandError& e) {
      return Failure("the computation failed: " + OneLineMessage(e));
    }
    std::fputs(MottWarningTextEnglish(MottExcesses(state->entered, choice)).c_str(), stderr);
    // The count at once from the range and the step (the running sum may add or
    // drop the last one); counted exactly only where that is quick.
    const double estimate = std::floor((state->entered.Te - state->entered.To) / choice.stepK) + 1;
    const long length = estimate > kMaxCsvTemperatures + 1.0 ? static_cast<long>(std::min(estimate, 1e18))
                                                             : SweepLength(*state, kMaxCsvTemperatures + 1L);
    const std::string about = (estimate > kMaxCsvTemperatures + 1.0 ? "about " : "") + std::to_string(length);
    if (length > kMaxCsvTemperatures)
      return UsageError("the sweep has " + about + " temperatures; at most " + std::to_string(kMaxCsvTemperatures) +
                        " are written (csv), " + std::to_string(kTableCapacity) +
                        " in a result file: a larger --step or a smaller range");
    if (length > kTableCapacity) {
      if (o.format != "csv")
        return UsageError("the sweep has " + about + " temperatures; a result file holds at most " +
                          std::to_string(kTableCapacity) + ": use --format csv, or a larger --step or smaller range");
      std::string csv;
      try {
        csv = LongSweepCsv(*state, o.csv);
      } catch (const CommandError& e) {
        return Failure("the computation failed: " + OneLineMessage(e));
      }
      std::fputs(UnmetBalanceTextEnglish(state->unmetBalance, choice.IsDefault()).c_str(), stderr);
      return WriteOutput(o.output, csv);
    }
    try {
      RunCommand(*state, prompt, fields, charts, '.');
    } catch (const CommandError& e) {
      return Failure("the computation failed: " + OneLineMessage(e));
    }
    std::fputs(UnmetBalanceTextEnglish(state->unmetBalance, choice.IsDefault()).c_str(), stderr);
  }

  return WriteOutput(o.output, o.format == "csv" ? ResultTableCsv(*state, o.csv) : ResultFileText(*state));
}

int WriteOutput(const std::string& output, const std::string& text) {
  FileFault fault;
  if (output == "-") {
    if (!WriteToStandardOutput(text)) return Finished(kExitOutput);
  } else if (!WriteFileAtomically(output, text, &fault)) {
    return Failure("cannot write '" + Excerpt(output) + "': " + FaultInEnglish(fault));
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    return Main(argc, argv);
  } catch (const std::exception& e) {  // out of memory and the like: still one line, still a status
    std::fprintf(stderr, "carrier-sweep: %s\n", e.what());
    return kExitFailed;
  }
}
