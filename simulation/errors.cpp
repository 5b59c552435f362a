#include "errors.h"

#include <cmath>

namespace carrier {

ConversionError::ConversionError(const std::string& text)
    : CommandError("'" + text + "' は浮動小数点数ではありません"), text_(text) {}

FloatInvalidError::FloatInvalidError() : CommandError("不正な浮動小数点数演算命令") {}

FloatDivideByZeroError::FloatDivideByZeroError() : CommandError("0 による浮動小数点数除算") {}

FloatOverflowError::FloatOverflowError() : CommandError("浮動小数点数のオーバーフロー") {}

double StoreDouble(long double value) {
  if (std::isnan(value)) throw FloatInvalidError();
  const double stored = static_cast<double>(value);
  if (std::isinf(stored)) throw FloatOverflowError();
  return stored;
}

}  // namespace carrier
