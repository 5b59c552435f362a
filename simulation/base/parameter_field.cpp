/*
 * Turns fields into message names and back, both ways through the one table in FieldName.
 */
#include "simulation/base/parameter_field.h"

#include <cstring>

#include "simulation/base/user_text.h"

namespace carrier {

const char* FieldName(ParameterField field) {
  const int editNumber = EditNumber(field);
  // Indexed by edit number, so the order must follow the enum; entry 0 is kNone's.
  static const char* const kNames[12] = {"",    "Ed1", "Ed2", "Ea1", "Ea2", "Nd1",
                                         "Nd2", "Na1", "Na2", "To",  "Te",  UserTextSource("carrier", "値の読み出し")};
  return editNumber >= 1 && editNumber <= 11 ? kNames[editNumber] : "";
}

ParameterField FieldNamed(const char* name) {
  // Stops at kTe: the read-out's label names no parameter, so it gives kNone.
  for (int editNumber = EditNumber(ParameterField::kEd1); editNumber <= EditNumber(ParameterField::kTe); ++editNumber)
    if (std::strcmp(FieldName(FieldOfEdit(editNumber)), name) == 0) return FieldOfEdit(editNumber);
  return ParameterField::kNone;
}

}  // namespace carrier
