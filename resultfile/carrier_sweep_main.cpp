// carrier-sweep: the Run command without a window. Computes the 10 K to 700 K
// sweep for the parameters given on the command line and writes the result file
// that Save would write right after that Run, or the table as CSV.
#include <csignal>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>

#include "atomic_write.h"
#include "commands.h"
#include "conventions.h"
#include "csv_export.h"
#include "errors.h"
#include "result_file.h"
#include "state.h"

namespace {

using namespace carrier;

// Failure and UsageError return these two values, and the help text states the same numbers, so a
// change here has to be made there too.
constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;

const char kHelp[] =
    "Usage: carrier-sweep [--preset N] [--Ed1 V] [--Ed2 V] [--Ea1 V] [--Ea2 V]\n"
    "                     [--Nd1 V] [--Nd2 V] [--Na1 V] [--Na2 V]\n"
    "                     [--format dat|csv] -o FILE\n"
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
    "  --format dat       the result file (the default)\n"
    "  --format csv       the table as CSV: a header row with the units\n"
    "                     (T[K],EF[eV],nT[cm^-3],pT[cm^-3]), then one row per\n"
    "                     temperature, 15 significant digits, full stop, LF\n"
    "  -o FILE            write to FILE, replacing it only once it is complete;\n"
    "                     -o - writes to standard output\n"
    "  --help             show this text\n"
    "\n"
    "Values are read like the window's fields: optional spaces, an optional sign,\n"
    "digits with an optional full stop, an optional exponent (1E16, 2.5e-5).\n"
    "Without options the parameters are those the window opens with:\n"
    "--Ed1 39 --Nd1 1E16, all others 0.\n"
    "\n"
    "Exit status: 0 on success, 1 when the computation or the write fails (no\n"
    "half-written file is left), 2 for a bad option or value.\n";

// Edit1..Edit8 in the window's order.
const char* const kValueOptions[8] = {"--Ed1", "--Ed2", "--Ea1", "--Ea2", "--Nd1", "--Nd2", "--Na1", "--Na2"};

// Stands in for the window's edit fields: the parameters are held as text under their edit number.
// Numbers count from 1, so kValueOptions[k] belongs to edit k + 1; --Nd1, at index 4, is edit 5.
class CommandLineFields : public ParameterFields {
 public:
  CommandLineFields() {
    // Edits 1 to 8 start with the defaults the help text promises, edits 9 and 10 with 10 and 700,
    // for which there is no option. All ten are filled because FieldText uses at(), which throws
    // for a number that was not set.
    const char* start[] = {"39", "0", "0", "0", "1E16", "0", "0", "0", "10", "700"};
    for (int i = 0; i < 10; ++i) texts_[i + 1] = start[i];
  }
  std::string FieldText(int edit) const override { return texts_.at(edit); }
  void SetFieldText(int edit, const std::string& text) override { texts_[edit] = text; }

 private:
  std::map<int, std::string> texts_;
};

// Drops messages and answers yes to questions, so no prompt waits for a user; main reports a
// failure from the CommandError it catches.
class SilentPrompt : public UserPrompt {
 public:
  void ShowMessage(const std::string&, const std::string&) override {}
  int AskYesNo(const std::string&, const std::string&) override { return kAnswerYes; }
};

class NoSeries : public ChartSeries {
 public:
  void ClearPoints() override {}
  int AppendPoint(double, double) override { return 0; }
};

// Discards the points a run would plot. One series serves every index, which works because it
// keeps nothing.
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

// Like UsageError it writes to stderr, which keeps stdout free for the result when the output is
// "-".
int Failure(const std::string& line) {
  std::fprintf(stderr, "carrier-sweep: %s\n", line.c_str());
  return kExitFailed;
}

int IndexOfValueOption(const std::string& arg) {
  for (int k = 0; k < 8; ++k)
    if (arg == kValueOptions[k]) return k;
  return -1;
}

bool WriteToStandardOutput(const std::string& bytes) {
  // fwrite may only fill the buffer, so a full disk can show up first at the flush; both have to
  // succeed.
  return std::fwrite(bytes.data(), 1, bytes.size(), stdout) == bytes.size() && std::fflush(stdout) == 0;
}

}  // namespace

int main(int argc, char** argv) {
  // A file size limit then fails the write instead of killing the process.
  std::signal(SIGXFSZ, SIG_IGN);

  int preset = 0;
  std::map<int, std::string> values;  // edit number -> text
  std::string output;
  bool haveOutput = false;
  bool csv = false;

  // Options are taken in pairs, the value by the ++i below, so a value is not itself examined as
  // an option: -o --help names a file called --help. As an option, --help ends the program at
  // once, unless an earlier argument was already refused.
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      std::fputs(kHelp, stdout);
      return 0;
    }
    const int valueIndex = IndexOfValueOption(arg);
    if (valueIndex < 0 && arg != "--preset" && arg != "--format" && arg != "-o")
      return UsageError("unknown option '" + arg + "' (see --help)");
    if (i + 1 >= argc) return UsageError(arg + " needs a value");
    const std::string text = argv[++i];

    if (arg == "-o") {
      output = text;
      haveOutput = true;
    } else if (arg == "--preset") {
      // The length is tested first, so an empty text or "12" is refused and the subtraction below
      // gives 1 to 4.
      if (text.size() != 1 || text[0] < '1' || text[0] > '4')
        return UsageError("--preset '" + text + "': not one of 1, 2, 3, 4");
      preset = text[0] - '0';
    } else if (arg == "--format") {
      if (text != "dat" && text != "csv") return UsageError("--format '" + text + "': not one of dat, csv");
      csv = text == "csv";
    } else {
      try {
        // Called for its checks alone: the number is dropped and the text kept, since the fields
        // hand text to the run. The decimal point matches the one passed to RunCommand.
        ParseNumber(text, '.');
      } catch (const FloatOverflowError&) {
        return UsageError(arg + " '" + text + "': too large for a double");
      } catch (const CommandError&) {
        return UsageError(arg + " '" + text + "': not a number");
      }
      // A repeated option overwrites its earlier value, so the last one counts.
      values[valueIndex + 1] = text;
    }
  }
  if (!haveOutput) return UsageError("no output given: -o FILE, or -o - for standard output (see --help)");

  CommandLineFields fields;
  // The preset goes in before the single values, wherever they stood on the command line: --Nd1
  // 2E16 --preset 3 still leaves 2E16 in edit 5.
  if (preset != 0) ApplyPreset(preset, fields);
  for (const auto& [edit, text] : values) fields.SetFieldText(edit, text);

  auto state = std::make_unique<SimulationState>();
  SilentPrompt prompt;
  NoCharts charts;
  try {
    RunCommand(*state, prompt, fields, charts, '.');
  } catch (const CommandError& e) {
    return Failure(std::string("the computation failed: ") + e.what());
  }

  // The whole text is built before the output is touched, so a failed computation leaves an
  // existing file as it was.
  const std::string text = csv ? ResultTableCsv(*state) : ResultFileText(*state);
  // Just the exact text "-" means standard output; "./-" writes a file of that name.
  if (output == "-") {
    if (!WriteToStandardOutput(text)) return Failure("cannot write to standard output");
  } else if (!WriteFileAtomically(output, text)) {
    return Failure("cannot write '" + output + "': " + std::strerror(errno));
  }
  return 0;
}
