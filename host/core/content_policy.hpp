#pragma once
// The content security policy sent as a header with every response of the app scheme.

#include <string>

namespace nirva {

// One line, directives in their fixed order, separated by "; ".
const std::string& contentSecurityPolicy();

}  // namespace nirva
