// carrier-fit, run as the separate program it is: a converged fit, one the data
// cannot decide, and bad options or data.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "tests/resultfile/file_fakes.h"

namespace carrier {
namespace {

using testing::ReadBytes;
using testing::ScratchFolder;
using testing::WriteBytes;

class FitCommand : public ::testing::Test {
 protected:
  // In English unless told.
  int Fit(const std::string& arguments, const std::string& locale = "C.UTF-8") {
    const std::string command = "LC_ALL=" + locale + " '" CARRIER_FIT_PATH "' " + arguments + " >'" +
                                folder.Path("out.txt") + "' 2>'" + folder.Path("err.txt") + "'";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  std::string Out() const { return ReadBytes(folder.Path("out.txt")); }
  std::string Err() const { return ReadBytes(folder.Path("err.txt")); }

  // n(T) of Ed1 45 meV, Nd1 1e16, Na1 3e14 from carrier-sweep, every 10 K from 30 K.
  std::string Measurements() {
    const std::string csv = folder.Path("model.csv");
    const std::string command = "'" CARRIER_SWEEP_PATH
                                "' --Ed1 45 --Nd1 1e16 --Na1 3e14 --To 30 --Te 420 --step 10 "
                                "--format csv -o '" +
                                csv + "'";
    EXPECT_EQ(std::system(command.c_str()), 0);
    const std::string model = ReadBytes(csv);
    std::string data = "T[K],n[cm^-3]\n";
    std::size_t at = model.find('\n') + 1;
    int row = 0;
    while (at < model.size()) {
      const std::size_t end = model.find('\n', at);
      const std::string line = model.substr(at, end - at);
      const std::size_t c1 = line.find(','), c2 = line.find(',', c1 + 1), c3 = line.find(',', c2 + 1);
      // A fixed +-1.5 % pattern in place of noise.
      const double n = std::atof(line.substr(c2 + 1, c3 - c2 - 1).c_str()) * (row++ % 2 == 0 ? 1.015 : 0.985);
      data += line.substr(0, c1) + "," + std::to_string(n) + "\n";
      at = end + 1;
    }
    WriteBytes(folder.Path("meas.csv"), data);
    return folder.Path("meas.csv");
  }

  // nT of carrier-sweep's model at the measurement temperatures for the values given.
  std::vector<double> ModelDensities(const std::string& values) {
    const std::string csv = folder.Path("fd.csv");
    const std::string command =
        "'" CARRIER_SWEEP_PATH "' " + values + " --To 30 --Te 420 --step 10 --format csv -o '" + csv + "' 2>/dev/null";
    EXPECT_EQ(std::system(command.c_str()), 0);
    const std::string model = ReadBytes(csv);
    std::vector<double> n;
    for (std::size_t at = model.find('\n') + 1; at < model.size();) {
      const std::size_t end = model.find('\n', at);
      const std::string line = model.substr(at, end - at);
      const std::size_t c2 = line.find(',', line.find(',') + 1), c3 = line.find(',', c2 + 1);
      n.push_back(std::atof(line.substr(c2 + 1, c3 - c2 - 1).c_str()));
      at = end + 1;
    }
    return n;
  }

  ScratchFolder folder;
};

TEST_F(FitCommand, ConvergedFitAsJson) {
  const std::string data = Measurements();
  ASSERT_EQ(Fit("'" + data + "' --fit Ed1,Nd1 --Ed1 54 --Nd1 3e16 --Na1 3e14 --json"), 0) << Err();
  const nlohmann::json out = nlohmann::json::parse(Out());
  EXPECT_TRUE(out["converged"].get<bool>());
  EXPECT_NEAR(out["parameters"]["Ed1"]["value"].get<double>(), 45, 2);
  EXPECT_NEAR(out["parameters"]["Nd1"]["value"].get<double>() / 1e16, 1, 0.05);
  EXPECT_GT(out["parameters"]["Nd1"]["stderr"].get<double>(), 0);
  EXPECT_EQ(out["correlation"].size(), 2u);
  EXPECT_GT(out["iterations"].get<int>(), 0);
}

// --residuals adds each point's residual, ln(model/measured), at its temperature:
// here against carrier-sweep's model at the fitted values and the file's values.
TEST_F(FitCommand, JsonWithResidualsGivesEachPointsLogRatio) {
  const std::string data = Measurements();
  ASSERT_EQ(Fit("'" + data + "' --fit Ed1,Nd1 --Ed1 54 --Nd1 3e16 --Na1 3e14 --json"), 0) << Err();
  EXPECT_FALSE(nlohmann::json::parse(Out()).contains("residuals"));
  ASSERT_EQ(Fit("'" + data + "' --fit Ed1,Nd1 --Ed1 54 --Nd1 3e16 --Na1 3e14 --json --residuals"), 0) << Err();
  const nlohmann::json out = nlohmann::json::parse(Out());
  const auto T = out["residuals"]["T"].get<std::vector<double>>();
  const auto r = out["residuals"]["value"].get<std::vector<double>>();
  char values[200];
  std::snprintf(values, sizeof values, "--Ed1 %.17g --Nd1 %.17g --Na1 3e14",
                out["parameters"]["Ed1"]["value"].get<double>(), out["parameters"]["Nd1"]["value"].get<double>());
  const std::vector<double> model = ModelDensities(values);
  const std::string measured = ReadBytes(data);
  ASSERT_EQ(T.size(), model.size());
  ASSERT_EQ(r.size(), model.size());
  std::size_t at = measured.find('\n') + 1;
  for (std::size_t i = 0; i < T.size(); ++i) {
    const std::size_t comma = measured.find(',', at), end = measured.find('\n', at);
    EXPECT_DOUBLE_EQ(T[i], std::atof(measured.substr(at, comma - at).c_str()));
    EXPECT_NEAR(r[i], std::log(model[i] / std::atof(measured.substr(comma + 1, end - comma - 1).c_str())), 1e-9)
        << "at " << T[i] << " K";
    at = end + 1;
  }
}

// Three parameters asked for out of alphabetical order: every output keeps the
// fit's order, and the correlation is the one a finite-difference Jacobian of the
// model's ln n, taken here with carrier-sweep, gives.
TEST_F(FitCommand, JsonKeepsTheFitsOrderAndItsCovarianceIsTheJacobians) {
  const std::string data = Measurements();
  ASSERT_EQ(Fit("'" + data + "' --fit Nd1,Ed1,Na1 --Ed1 54 --Nd1 3e16 --Na1 1e14 --json"), 0) << Err();
  const nlohmann::ordered_json out = nlohmann::ordered_json::parse(Out());
  const std::vector<std::string> names = {"Nd1", "Ed1", "Na1"};
  ASSERT_EQ(out["names"].get<std::vector<std::string>>(), names);
  std::vector<std::string> keys;
  for (auto it = out["parameters"].begin(); it != out["parameters"].end(); ++it) keys.push_back(it.key());
  EXPECT_EQ(keys, names);
  double value[3], error[3];
  for (int k = 0; k < 3; ++k) {
    value[k] = out["parameters"][names[k]]["value"].get<double>();
    error[k] = out["parameters"][names[k]]["standard_error"].get<double>();
    EXPECT_EQ(out["parameters"][names[k]]["stderr"].get<double>(), error[k]);
  }
  // J of ln n by central differences, 0.1 % of each value.
  auto at = [&](const double(&v)[3]) {
    return ModelDensities("--Nd1 " + std::to_string(v[0]) + " --Ed1 " + std::to_string(v[1]) + " --Na1 " +
                          std::to_string(v[2]));
  };
  std::vector<std::vector<double>> J(3);
  for (int k = 0; k < 3; ++k) {
    double up[3] = {value[0], value[1], value[2]}, down[3] = {value[0], value[1], value[2]};
    up[k] *= 1.001;
    down[k] *= 0.999;
    const std::vector<double> a = at(up), b = at(down);
    for (std::size_t i = 0; i < a.size(); ++i) J[k].push_back((std::log(a[i]) - std::log(b[i])) / (0.002 * value[k]));
  }
  double M[3][3];
  for (int a = 0; a < 3; ++a)
    for (int b = 0; b < 3; ++b) {
      M[a][b] = 0;
      for (std::size_t i = 0; i < J[a].size(); ++i) M[a][b] += J[a][i] * J[b][i];
    }
  // The inverse of the symmetric 3x3 by its cofactors; correlation is free of the scale.
  double C[3][3];
  for (int a = 0; a < 3; ++a)
    for (int b = 0; b < 3; ++b) {
      const int a1 = (a + 1) % 3, a2 = (a + 2) % 3, b1 = (b + 1) % 3, b2 = (b + 2) % 3;
      C[b][a] = M[a1][b1] * M[a2][b2] - M[a1][b2] * M[a2][b1];
    }
  for (int a = 0; a < 3; ++a)
    for (int b = 0; b < 3; ++b) {
      SCOPED_TRACE(names[a] + "," + names[b]);
      const double expected = C[a][b] / std::sqrt(C[a][a] * C[b][b]);
      EXPECT_NEAR(out["correlation"][a][b].get<double>(), expected, 0.02);
      EXPECT_NEAR(out["covariance"][a][b].get<double>(), out["correlation"][a][b].get<double>() * error[a] * error[b],
                  1e-9 * std::fabs(error[a] * error[b]));
    }
}

// A Hall set-up's file of p-type germanium: RH through its sign change, rho, and a
// column the model does not use. carrier-sweep makes it; the fit finds Na1 again.
// RH and rho of p-type germanium (Ea1 10 meV, Na1 1E13) from carrier-sweep, with
// a fixed +-1.5 % pattern in place of noise: the path of the file.
std::string GermaniumHall(ScratchFolder& folder, const std::string& step) {
  const std::string csv = folder.Path("ge.csv");
  EXPECT_EQ(std::system(("'" CARRIER_SWEEP_PATH "' --material Ge --Ed1 0 --Nd1 0 --Ea1 10 --Na1 1e13 --To 80 --Te 400 "
                         "--step " +
                         step + " --format csv --with-transport -o '" + csv + "'")
                            .c_str()),
            0);
  const std::string model = ReadBytes(csv);
  std::string data = "T[K],RH[cm^3/C],rho[Ohm cm],B[T]\n";
  std::size_t at = model.find('\n') + 1;
  int row = 0;
  while (at < model.size()) {
    const std::size_t end = model.find('\n', at);
    std::vector<std::string> f;
    std::string line = model.substr(at, end - at) + ",";
    for (std::size_t c; (c = line.find(',')) != std::string::npos; line.erase(0, c + 1)) f.push_back(line.substr(0, c));
    const double wobble = row++ % 2 == 0 ? 1.015 : 0.985;
    data += f[0] + "," + std::to_string(std::atof(f[7].c_str()) * wobble) + "," +
            std::to_string(std::atof(f[6].c_str()) * wobble) + ",0.5\n";
    at = end + 1;
  }
  WriteBytes(folder.Path("hall.csv"), data);
  return folder.Path("hall.csv");
}

TEST_F(FitCommand, FitsRhAndRhoAcrossTheSignChange) {
  GermaniumHall(folder, "8");
  ASSERT_EQ(Fit("'" + folder.Path("hall.csv") + "' --material Ge --Ea1 10 --Na1 3e13 --json"), 0) << Err() << Out();
  const nlohmann::json out = nlohmann::json::parse(Out());
  EXPECT_EQ(out["data"], "p");
  EXPECT_EQ(out["quantities"], nlohmann::json::array({"RH", "rho"}));
  EXPECT_EQ(out["mobility"], "scattering");
  EXPECT_NEAR(out["parameters"]["Na1"]["value"].get<double>() / 1e13, 1, 0.05);
  EXPECT_NEAR(out["parameters"]["muL_p"]["value"].get<double>() / 1900, 1, 0.05);
  EXPECT_EQ(out["fixed"]["muL_n"].get<double>(), 3900);
  EXPECT_EQ(Fit("'" + folder.Path("hall.csv") + "' --use n --material Ge", "ja_JP.UTF-8"), 2);
  EXPECT_NE(Err().find("p がありません"), std::string::npos) << Err();
  EXPECT_EQ(Fit("'" + folder.Path("hall.csv") + "' --use RH,Q --material Ge"), 2);
  EXPECT_NE(Err().find("--use 'RH,Q': not a list of n, p, RH, rho, mu"), std::string::npos) << Err();
}

TEST_F(FitCommand, UndeterminedParameterExitsOne) {
  const std::string data = Measurements();
  const std::string arguments = "'" + data + "' --fit Nd1,Nd2 --Ed1 45 --Ed2 45 --Nd2 1e15 --Na1 3e14";
  EXPECT_EQ(Fit(arguments, "ja_JP.UTF-8"), 1) << Err();
  EXPECT_NE(Out().find("測定データから決まりません"), std::string::npos) << Out();
  // The whole table in the one language.
  for (const char* label : {"標準誤差", "相関:", "固定:", "反復"})
    EXPECT_NE(Out().find(label), std::string::npos) << label << " not in " << Out();
  for (const char* english : {"std. error", "correlation", "fixed:", "converged", "iterations"})
    EXPECT_EQ(Out().find(english), std::string::npos) << english << " in " << Out();
  // The JSON is the same in any locale: English notes beside codes that stay.
  EXPECT_EQ(Fit(arguments + " --json"), 1) << Err();
  const std::string japanese = Out();
  EXPECT_EQ(Fit(arguments + " --json", "C"), 1) << Err();
  EXPECT_EQ(Out(), japanese);
  const nlohmann::json out = nlohmann::json::parse(japanese);
  EXPECT_EQ(out["goodness_code"], "no_absolute_scale");
  EXPECT_EQ(out["goodness_note"].get<std::string>().rfind("Not every point has its uncertainty", 0), 0u);
  EXPECT_EQ(out["parameters"]["Nd2"]["note_code"], "correlated");
  EXPECT_NE(out["parameters"]["Nd2"]["note"].get<std::string>().find("Nd1"), std::string::npos);
  EXPECT_EQ(out["warnings"].size(), out["warning_codes"].size());
}

// Boron-like acceptors alone, p(T) with sigma: no --fit fits Ea1 and Na1, no donor is
// added that nobody gave, and the output names everything that was held fixed.
TEST_F(FitCommand, FollowsTheCarrierTypeAndNamesEverythingItUsed) {
  const std::string csv = folder.Path("model.csv");
  ASSERT_EQ(std::system(("'" CARRIER_SWEEP_PATH "' --Ed1 0 --Nd1 0 --Ea1 44 --Na1 2e16 --To 30 --Te 300 --step 15 "
                         "--format csv -o '" +
                         csv + "'")
                            .c_str()),
            0);
  const std::string model = ReadBytes(csv);
  std::string data = "T,p,sigma\n", outlier = data, saturated = "T,p\n";
  int row = 0;
  for (std::size_t at = model.find('\n') + 1; at < model.size(); at = model.find('\n', at) + 1, ++row) {
    const std::string line = model.substr(at, model.find('\n', at) - at);
    const double T = std::atof(line.c_str()), p = std::atof(line.substr(line.rfind(',') + 1).c_str());
    const double measured = p * (row % 2 == 0 ? 1.01 : 0.99);
    data += std::to_string(T) + "," + std::to_string(measured) + "," + std::to_string(0.02 * p) + "\n";
    outlier += std::to_string(T) + "," + std::to_string(row == 9 ? 3 * measured : measured) + "," +
               std::to_string(0.02 * p) + "\n";
    if (T >= 200) saturated += std::to_string(T) + "," + std::to_string(measured) + "\n";
  }
  WriteBytes(folder.Path("saturated.csv"), saturated);
  WriteBytes(folder.Path("p.csv"), data);
  WriteBytes(folder.Path("outlier.csv"), outlier);
  ASSERT_EQ(Fit("'" + folder.Path("p.csv") + "' --Ea1 30 --Na1 5e16 --json"), 0) << Err();
  const nlohmann::json out = nlohmann::json::parse(Out());
  EXPECT_EQ(out["parameters"].size(), 2u);
  EXPECT_NEAR(out["parameters"]["Ea1"]["value"].get<double>(), 44, 0.5);
  EXPECT_EQ(out["fixed"]["Nd1"].get<double>(), 0);
  EXPECT_EQ(out["data"], "p");
  EXPECT_EQ(out["material"], "Si");
  EXPECT_EQ(out["hall_factor"].get<double>(), 1);
  EXPECT_GT(out["goodness_of_fit"].get<double>(), 1e-3);
  EXPECT_EQ(Err(), "");
  // One point three times too high: still a fit, with a warning and the goodness.
  ASSERT_EQ(Fit("'" + folder.Path("outlier.csv") + "' --Ea1 30 --Na1 5e16"), 0) << Err();
  EXPECT_NE(Err().find("carrier-fit: warning:"), std::string::npos) << Err();
  EXPECT_NE(Out().find("goodness of fit"), std::string::npos) << Out();
  EXPECT_NE(Out().find("fixed: Ed1 39 meV; Ed2 0 meV; Ea2 0 meV; Nd1 0 cm^-3;"), std::string::npos) << Out();
  // Held at a quarter of the saturated p, the acceptors' level runs to 0 meV: exit 1, said so.
  ASSERT_EQ(Fit("'" + folder.Path("saturated.csv") + "' --fit Ea1 --Na1 5e15 --Ea1 30 --json"), 1) << Err();
  const nlohmann::json bound = nlohmann::json::parse(Out());
  EXPECT_FALSE(bound["converged"].get<bool>());
  EXPECT_TRUE(bound["parameters"]["Ea1"]["at_bound"].get<bool>());
}

TEST_F(FitCommand, BadOptionsAndDataExitTwo) {
  const std::string data = Measurements();
  WriteBytes(folder.Path("bad.csv"), "T,n\n77,1e15\n300,oops\n");
  const struct {
    std::string arguments;
    const char* message;
  } cases[] = {
      {"", "no data file given"},
      {"'" + data + "' --fit Ed9", "--fit 'Ed9': not a list of"},
      {"'" + data + "' --fit Ed1 --statistics quantum", "--statistics 'quantum'"},
      {"'" + folder.Path("bad.csv") + "' --fit Ed1", "Line: 3"},
      {"'" + folder.Path("missing.csv") + "' --fit Ed1", "missing.csv"},
      {"'" + data + "' --fit Na1 --Na1 0", "the start value of Na1"},
      // An empty value is a slip, not a request for the default.
      {"'" + data + "' --use ''", "--use needs a value"},
      {"'" + data + "' --fit ''", "--fit needs a value"},
      {"'" + data + "' --material ''", "--material needs a value"},
      {"'" + data + "' extra.csv", "'extra.csv': a file too many; carrier-fit fits one data file at a time"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Fit(c.arguments), 2) << c.arguments;
    EXPECT_NE(Err().find(c.message), std::string::npos) << Err();
  }
}

// Ctrl-C during a long fit: the fit stops, the program says so, writes nothing
// to standard output and exits 130 as a shell reports an interrupt.
TEST_F(FitCommand, CtrlCStopsTheFitAndSaysSo) {
  const std::string data = GermaniumHall(folder, "0.033");  // 9698 temperatures: seconds of fitting
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    std::freopen(folder.Path("out.txt").c_str(), "w", stdout);
    std::freopen(folder.Path("err.txt").c_str(), "w", stderr);
    setenv("LC_ALL", "C.UTF-8", 1);
    execl(CARRIER_FIT_PATH, CARRIER_FIT_PATH, data.c_str(), "--material", "Ge", "--Ea1", "10", "--Na1", "3e13",
          static_cast<char*>(nullptr));
    _exit(127);
  }
  // Once the program catches SIGINT (its mask in /proc), the signal can only stop the fit.
  const std::string status = "/proc/" + std::to_string(child) + "/status";
  for (bool caught = false; !caught;) {
    const std::string text = ReadBytes(status);
    const std::size_t at = text.find("SigCgt:");
    ASSERT_NE(at, std::string::npos) << "the program ended before it caught Ctrl-C";
    caught = (std::stoull(text.substr(at + 7), nullptr, 16) & (1ULL << (SIGINT - 1))) != 0;
  }
  ASSERT_EQ(kill(child, SIGINT), 0);
  int code = 0;
  ASSERT_EQ(waitpid(child, &code, 0), child);
  ASSERT_TRUE(WIFEXITED(code)) << "ended by signal " << WTERMSIG(code);
  EXPECT_EQ(WEXITSTATUS(code), 130);
  EXPECT_EQ(Out(), "");
  EXPECT_EQ(Err(), "carrier-fit: the fit was stopped by Ctrl-C; nothing was written\n");
}

}  // namespace
}  // namespace carrier
