#pragma once
// Operating-system errors as the page sees them: "No such file or directory (os error 2)".

#include <string>

#include "result.hpp"

namespace nirva {

std::string describeOsError(int errorNumber);
inline Failure osFailure(int errorNumber) { return Failure{describeOsError(errorNumber)}; }

}  // namespace nirva
