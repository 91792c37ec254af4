/*
 * The number stays in the text because the system's wording varies by platform.
 */
#include "os_error.hpp"

#include <system_error>

namespace nirva {

std::string describeOsError(int errorNumber) {
  return std::system_category().message(errorNumber) + " (os error " + std::to_string(errorNumber) +
         ")";
}

}  // namespace nirva
