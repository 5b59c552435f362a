#pragma once
// The parameter fields every front end speaks of, and their names in messages.

namespace carrier {

// The parameter fields, in the order of the window's edit fields Edit1 ... Edit11
// (energies in meV, densities in cm^-3, temperatures in K). kNone: no field.
enum class ParameterField { kNone, kEd1, kEd2, kEa1, kEa2, kNd1, kNd2, kNa1, kNa2, kTo, kTe, kReadOutTemperature };
// The number of the window's edit field (Edit5 for kNd1), and back.
constexpr int EditNumber(ParameterField f) { return static_cast<int>(f); }
constexpr ParameterField FieldOfEdit(int editNumber) {
  return editNumber >= 1 && editNumber <= 11 ? static_cast<ParameterField>(editNumber) : ParameterField::kNone;
}
// The eight dopant fields in the order of the result file and the fit.
inline constexpr ParameterField kDopantFields[8] = {ParameterField::kEd1, ParameterField::kEd2, ParameterField::kEa1,
                                                    ParameterField::kEa2, ParameterField::kNd1, ParameterField::kNd2,
                                                    ParameterField::kNa1, ParameterField::kNa2};

// The name a message gives the field: "Ed1" ... "Te" for Edit1..Edit10, and the
// read-out's label for Edit11.
const char* FieldName(ParameterField field);
// The field of a parameter named so ("Nd1"); kNone where no field holds it.
ParameterField FieldNamed(const char* name);

}  // namespace carrier
