// The one table of the model's parameters: every name once, the fit's order and
// names taken from it, and each parameter's value read and written where its
// name says.
#include "simulation/model/model_parameters.h"

#include <gtest/gtest.h>

#include <iterator>
#include <set>
#include <string>

#include "simulation/fit/dopant_fit.h"

namespace carrier {
namespace {

// The lookup must return the address of the table's own entry, not a copy, and an entry lacks a
// slot exactly when it is a choice. The fitted names are spelled out here so that a reordered,
// added or removed fittable parameter fails: indexes 0 to 7 are the dopant values, and muL_n at 8
// begins the transport ones.
TEST(ModelParameters, EveryNameOnceAndTheFitsOrderFromTheTable) {
  std::set<std::string> names;
  for (const ModelParameter& p : ModelParameters()) {
    EXPECT_TRUE(names.insert(p.name).second) << p.name << " twice";
    EXPECT_EQ(FindModelParameter(p.name), &p);
    EXPECT_EQ(p.slot == nullptr, p.kind == ParameterKind::kChoice) << p.name;
    EXPECT_NE(std::string(p.help), "") << p.name;
  }
  EXPECT_EQ(FindModelParameter("Nd3"), nullptr);
  // The fit's parameters, in the order its files and outputs keep.
  const char* const fitted[] = {"Ed1", "Ed2",   "Ea1",   "Ea2",    "Nd1",    "Nd2", "Na1",
                                "Na2", "muL_n", "muL_p", "beta_n", "beta_p", "r_n", "r_p"};
  ASSERT_EQ(FittableParameters().size(), std::size(fitted));
  ASSERT_EQ(static_cast<int>(std::size(fitted)), FitParameterCount());
  for (int i = 0; i < FitParameterCount(); ++i) {
    EXPECT_STREQ(FitParameterName(i), fitted[i]);
    EXPECT_EQ(FitParameterIndex(fitted[i]), i);
    EXPECT_EQ(IsTransportParameter(i), i >= 8) << fitted[i];  // after the eight dopant values
  }
  // To is in the table but is not fittable, so being a known name is not enough to get an index;
  // -1 marks both cases.
  EXPECT_EQ(FitParameterIndex("To"), -1);
  EXPECT_EQ(FitParameterIndex("material"), -1);
}

// Each row reaches its value by a route independent of the table: a member pointer for an entered
// value, or a function for one held in the model choice.
TEST(ModelParameters, EachValueLivesWhereItsNameSays) {
  struct Case {
    const char* name;
    double EnteredParameters::*entered;  // or null
    double (*inChoice)(const ModelChoice&);
    const char* unit;
  };
  const Case cases[] = {
      {"Ed1", &EnteredParameters::Ed1, nullptr, "meV"},
      {"Ed2", &EnteredParameters::Ed2, nullptr, "meV"},
      {"Ea1", &EnteredParameters::Ea1, nullptr, "meV"},
      {"Ea2", &EnteredParameters::Ea2, nullptr, "meV"},
      {"Nd1", &EnteredParameters::Nd1, nullptr, "cm^-3"},
      {"Nd2", &EnteredParameters::Nd2, nullptr, "cm^-3"},
      {"Na1", &EnteredParameters::Na1, nullptr, "cm^-3"},
      {"Na2", &EnteredParameters::Na2, nullptr, "cm^-3"},
      {"To", &EnteredParameters::To, nullptr, "K"},
      {"Te", &EnteredParameters::Te, nullptr, "K"},
      {"muL_n", nullptr, [](const ModelChoice& c) { return c.material.electronTransport.latticeMobility300; },
       "cm^2/Vs"},
      {"muL_p", nullptr, [](const ModelChoice& c) { return c.material.holeTransport.latticeMobility300; }, "cm^2/Vs"},
      {"beta_n", nullptr, [](const ModelChoice& c) { return c.material.electronTransport.latticeExponent; }, ""},
      {"beta_p", nullptr, [](const ModelChoice& c) { return c.material.holeTransport.latticeExponent; }, ""},
      {"r_n", nullptr, [](const ModelChoice& c) { return c.hallFactorN; }, ""},
      {"r_p", nullptr, [](const ModelChoice& c) { return c.hallFactorP; }, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ModelParameter* p = FindModelParameter(c.name);
    ASSERT_NE(p, nullptr);
    EXPECT_STREQ(p->unit, c.unit);
    EnteredParameters e;
    // Fresh objects for each row keep an earlier write from satisfying a later check.
    ModelChoice choice;
    p->Set(e, choice, 1981.5);
    // The row's own route is read before Get, because Set and Get could agree with each other on
    // the wrong field. The raw field must hold 1981.5 itself, so neither call may convert units.
    EXPECT_EQ(c.entered != nullptr ? e.*c.entered : c.inChoice(choice), 1981.5);
    EXPECT_EQ(p->Get(e, choice), 1981.5);
    // Nothing else moved.
    EnteredParameters untouched;
    // A row for a model choice leaves this copy at its defaults, so its Set must not touch the
    // entered values compared below.
    if (c.entered != nullptr) untouched.*c.entered = 1981.5;
    const double before[] = {untouched.Ed1, untouched.Nd1, untouched.Na2, untouched.Te};
    const double after[] = {e.Ed1, e.Nd1, e.Na2, e.Te};
    for (std::size_t k = 0; k < std::size(before); ++k) EXPECT_EQ(after[k], before[k]) << k;
  }
}

}  // namespace
}  // namespace carrier
