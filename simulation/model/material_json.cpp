/*
 * Reads a user's material from a flat JSON object into a MaterialDefinition and writes one back.
 * Two tables drive both directions: a row ties a key to a member pointer, a range test and the
 * wording of the rule, so a row added there is accepted, checked and written with no further code.
 * Parsing turns away unknown keys first, then settles the name, fills the members from the tables
 * and last tests the gap, which needs several members at once. The first failure throws, so a
 * half-filled definition is never returned.
 */
#include "simulation/model/material_json.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "simulation/base/checked_json.h"
#include "simulation/base/errors.h"
#include "simulation/base/user_text.h"

namespace carrier {

namespace {

// The headline of a refusal. Like the rule texts in the tables it is kept as source text and goes
// through UserText only when a refusal is built.
constexpr const char* kRefused = UserTextSource("carrier", "材料ファイルを読み込めませんでした。");

struct Field {
  const char* key;
  // A pointer to member lets one loop read, check and write the fields without naming them.
  double MaterialDefinition::*member;
  // When false, a missing key leaves the member at the default MaterialDefinition gives it.
  bool required;
  // What a physical value must satisfy, said in the message when it does not.
  bool (*valid)(double);
  const char* rule;
};

// Bounded well beyond any crystal's figures, so that what passes is also what the
// model can compute with (an effective mass of 1E300 overflows the densities of
// states): a value outside is refused here, naming its key.
bool Mass(double v) { return v >= 1e-3 && v <= 100; }
// NaN fails these range tests too, since a comparison with it is false.
bool Gap(double v) { return v > 0 && v <= 20; }
bool GapSlope(double v) { return v >= 0 && v <= 0.1; }
// Zero is excluded so that T + beta in Eg(T) cannot vanish at T = 0.
bool GapTemperature(double v) { return v > 0 && v <= 1e5; }
bool Degeneracy(double v) { return v > 0 && v <= 1000; }
bool Density(double v) { return v >= 0 && v <= 1e30; }
bool Permittivity(double v) { return v >= 1 && v <= 1000; }
bool Mobility(double v) { return v > 0 && v <= 1e8; }
bool Exponent(double v) { return v >= 0 && v <= 10; }
// The count is held as a double, so wholeness is tested by value: 4 and 4.0 pass, 4.5 does not.
bool Minima(double v) { return v >= 1 && v <= 16 && v == std::floor(v); }

// The rows are checked in this order, not in the order of the text, so with two bad fields the one
// higher in the table is reported.
const Field kFields[] = {
    {"electron_mass", &MaterialDefinition::electronMass, true, Mass, UserTextSource("carrier", "0.001 から 100 の値")},
    {"conduction_minima", &MaterialDefinition::conductionMinima, true, Minima,
     UserTextSource("carrier", "1 から 16 の整数")},
    {"hole_mass", &MaterialDefinition::holeMass, true, Mass, UserTextSource("carrier", "0.001 から 100 の値")},
    {"Eg0_eV", &MaterialDefinition::Eg0eV, true, Gap, UserTextSource("carrier", "0 より大きく 20 以下の値")},
    {"alpha_eV_per_K", &MaterialDefinition::alphaEVPerK, true, GapSlope, UserTextSource("carrier", "0 から 0.1 の値")},
    {"beta_K", &MaterialDefinition::betaK, true, GapTemperature,
     UserTextSource("carrier", "0 より大きく 100000 以下の値")},
    {"gD", &MaterialDefinition::gD, false, Degeneracy, UserTextSource("carrier", "0 より大きく 1000 以下の値")},
    {"gA", &MaterialDefinition::gA, false, Degeneracy, UserTextSource("carrier", "0 より大きく 1000 以下の値")},
    {"mott_donors_cm3", &MaterialDefinition::mottDonorsCm3, false, Density,
     UserTextSource("carrier", "0 から 1E30 の値")},
    {"mott_acceptors_cm3", &MaterialDefinition::mottAcceptorsCm3, false, Density,
     UserTextSource("carrier", "0 から 1E30 の値")},
};

// Transport parameters, optional: written only where the material has them. The
// permittivity is the material's own (no carrier); the rest each carrier's.
struct TransportField {
  const char* key;
  // Null marks the permittivity, which belongs to the material itself; member is then null as well
  // and must not be applied.
  CarrierTransportParameters MaterialDefinition::*carrier;
  double CarrierTransportParameters::*member;
  bool (*valid)(double);
  const char* rule;
};

const TransportField kTransportFields[] = {
    {"relative_permittivity", nullptr, nullptr, Permittivity, UserTextSource("carrier", "1 から 1000 の値")},
    {"mu_lattice_300_n", &MaterialDefinition::electronTransport, &CarrierTransportParameters::latticeMobility300,
     Mobility, UserTextSource("carrier", "0 より大きく 1E8 以下の値")},
    {"mu_lattice_300_p", &MaterialDefinition::holeTransport, &CarrierTransportParameters::latticeMobility300, Mobility,
     UserTextSource("carrier", "0 より大きく 1E8 以下の値")},
    {"mu_lattice_exponent_n", &MaterialDefinition::electronTransport, &CarrierTransportParameters::latticeExponent,
     Exponent, UserTextSource("carrier", "0 から 10 の値")},
    {"mu_lattice_exponent_p", &MaterialDefinition::holeTransport, &CarrierTransportParameters::latticeExponent,
     Exponent, UserTextSource("carrier", "0 から 10 の値")},
    {"conductivity_mass_n", &MaterialDefinition::electronTransport, &CarrierTransportParameters::conductivityMass, Mass,
     UserTextSource("carrier", "0.001 から 100 の値")},
    {"conductivity_mass_p", &MaterialDefinition::holeTransport, &CarrierTransportParameters::conductivityMass, Mass,
     UserTextSource("carrier", "0.001 から 100 の値")},
    // The physical ranges a fit is judged against.
    {"mu_lattice_300_n_lowest", &MaterialDefinition::electronTransport, &CarrierTransportParameters::mobilityLowest,
     Mobility, UserTextSource("carrier", "0 より大きく 1E8 以下の値")},
    {"mu_lattice_300_n_highest", &MaterialDefinition::electronTransport, &CarrierTransportParameters::mobilityHighest,
     Mobility, UserTextSource("carrier", "0 より大きく 1E8 以下の値")},
    {"mu_lattice_300_p_lowest", &MaterialDefinition::holeTransport, &CarrierTransportParameters::mobilityLowest,
     Mobility, UserTextSource("carrier", "0 より大きく 1E8 以下の値")},
    {"mu_lattice_300_p_highest", &MaterialDefinition::holeTransport, &CarrierTransportParameters::mobilityHighest,
     Mobility, UserTextSource("carrier", "0 より大きく 1E8 以下の値")},
    {"mu_lattice_exponent_n_lowest", &MaterialDefinition::electronTransport,
     &CarrierTransportParameters::exponentLowest, Exponent, UserTextSource("carrier", "0 から 10 の値")},
    {"mu_lattice_exponent_n_highest", &MaterialDefinition::electronTransport,
     &CarrierTransportParameters::exponentHighest, Exponent, UserTextSource("carrier", "0 から 10 の値")},
    {"mu_lattice_exponent_p_lowest", &MaterialDefinition::holeTransport, &CarrierTransportParameters::exponentLowest,
     Exponent, UserTextSource("carrier", "0 から 10 の値")},
    {"mu_lattice_exponent_p_highest", &MaterialDefinition::holeTransport, &CarrierTransportParameters::exponentHighest,
     Exponent, UserTextSource("carrier", "0 から 10 の値")},
};

// Where parsing stores a transport value. The null test has to come first, because applying a null
// member pointer is undefined. Otherwise the expression groups from the left: the carrier's struct
// is picked, then the number in it.
double& Slot(MaterialDefinition& m, const TransportField& f) {
  return f.carrier == nullptr ? m.relativePermittivity : m.*f.carrier.*f.member;
}
// The same choice for a const material, used in writing.
double Value(const MaterialDefinition& m, const TransportField& f) {
  return f.carrier == nullptr ? m.relativePermittivity : m.*f.carrier.*f.member;
}

// Marked as not returning so that callers can go on after a failed test without a return; this
// relies on ThrowAt throwing.
[[noreturn]] void Refuse(const std::string& source, int line, const std::string& cause) {
  ThrowAt(UserText("carrier", kRefused), source, line, cause);
}

// A material file's refusals name the file and the line of the key (the object is flat).
class MaterialRefusal : public JsonRefusal {
 public:
  MaterialRefusal(const std::string& text, const std::string& source) : text_(text), source_(source) {}
  void ThrowAtLine(int line, const std::string& cause) const override { Refuse(source_, line, cause); }
  void ThrowAtKey(const std::string& key, const std::string& cause) const override {
    Refuse(source_, key.empty() ? 1 : LineOfKey(text_, key), cause);
  }

 private:
  // References, not copies: the text and the source name must outlive this object. In
  // ParseMaterialJson they are the function's own parameters, so they do.
  const std::string& text_;
  const std::string& source_;
};

// The value of `key`, a number meeting `valid`; refused at the key's line otherwise.
double CheckedNumber(const JsonNode& root, const char* key, bool (*valid)(double), const char* rule) {
  const JsonNode v = root[key];
  // A quoted "0.5" is a string and is refused here, not converted.
  if (!v.Raw().is_number()) v.Refuse(Filled(UserText("carrier", "欄 \"%1\" が数ではありません"), {key}));
  const double value = v.Number();
  if (!std::isfinite(value) || !valid(value))
    v.Refuse(Filled(UserText("carrier", "欄 \"%1\" は%2にしてください"), {key, UserText("carrier", rule)}));
  return value;
}

}  // namespace

MaterialDefinition ParseMaterialJson(const std::string& text, const std::string& source) {
  const MaterialRefusal refusal(text, source);
  const CheckedJsonValue j = ParseCheckedJson(text, refusal);
  const JsonNode root(j, "", refusal);
  // This must precede the loop below, since asking an iterator for its key is an error on anything
  // but an object.
  if (!j.is_object()) Refuse(source, 1, UserText("carrier", "JSON のオブジェクト { ... } ではありません"));
  MaterialDefinition m;
  for (auto it = j.begin(); it != j.end(); ++it) {
    const std::string& key = it.key();
    const bool known =
        key == "name" ||
        std::any_of(std::begin(kFields), std::end(kFields), [&](const Field& f) { return key == f.key; }) ||
        std::any_of(std::begin(kTransportFields), std::end(kTransportFields),
                    [&](const TransportField& f) { return key == f.key; });
    if (!known)
      Refuse(source, LineOfKey(text, key), Filled(UserText("carrier", "知らない欄 \"%1\" があります"), {Excerpt(key)}));
  }
  if (!j.contains("name")) Refuse(source, 1, UserText("carrier", "欄 \"name\" がありません"));
  const CheckedJsonValue& name = j["name"];
  if (!name.is_string())
    Refuse(source, LineOfKey(text, "name"), UserText("carrier", "欄 \"name\" が文字列ではありません"));
  m.name = name.get<std::string>();
  // The length is in bytes, so 40 holds 13 characters of three UTF-8 bytes. The cast matters where
  // char is signed: bytes from 0x80 up would be negative and count as control characters.
  const bool printable = !m.name.empty() && m.name.size() <= 40 &&
                         std::none_of(m.name.begin(), m.name.end(),
                                      [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7f; });
  if (!printable)
    Refuse(source, LineOfKey(text, "name"),
           UserText("carrier", "欄 \"name\" は 1 から 40 バイトの表示できる文字にしてください"));
  // A built-in's name must keep meaning the built-in. The comparison is exact.
  if (FindBuiltInMaterial(m.name) != nullptr)
    Refuse(source, LineOfKey(text, "name"),
           Filled(UserText("carrier", "\"%1\" は組み込みの材料の名前です。別の名前にしてください"), {m.name}));
  for (const Field& f : kFields) {
    if (!j.contains(f.key)) {
      if (f.required) Refuse(source, 1, Filled(UserText("carrier", "欄 \"%1\" がありません"), {f.key}));
      continue;
    }
    m.*f.member = CheckedNumber(root, f.key, f.valid, f.rule);
  }
  // None of these is required here; MobilityModelProblem asks for them once the scattering
  // mobility is chosen.
  for (const TransportField& f : kTransportFields) {
    if (j.contains(f.key)) Slot(m, f) = CheckedNumber(root, f.key, f.valid, f.rule);
  }
  // The gap must stay open over every temperature measured data may have (2000 K).
  const double T = 2000;
  // With alpha >= 0 and beta > 0 the gap never rises with T, so testing the highest temperature
  // covers the lower ones. For 1.17 eV and beta 636, T^2 / (T + beta) is 1517 K: alpha 4.73e-4
  // leaves 0.45 eV and passes, alpha 1e-3 gives -0.35 eV and is refused.
  if (!(m.Eg0eV - m.alphaEVPerK * T * T / (T + m.betaK) > 0))
    Refuse(source, LineOfKey(text, "alpha_eV_per_K"), UserText("carrier", "Eg(T) が 2000 K までに 0 以下になります"));
  return m;
}

// Meant for a user's material: the two silicon flags are not written, and a built-in's name would
// be refused on reading.
std::string MaterialJson(const MaterialDefinition& m) {
  nlohmann::json j;
  j["name"] = m.name;
  for (const Field& f : kFields) j[f.key] = m.*f.member;
  // Zero stands for a parameter the material was not given, so its key is left out; for most of
  // them a written 0 would fail the range test on reading.
  for (const TransportField& f : kTransportFields)
    if (Value(m, f) != 0) j[f.key] = Value(m, f);
  return j.dump();
}

}  // namespace carrier
