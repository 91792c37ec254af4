/*
 * Checks the host's content security policy against two sources: a literal text and the shared
 * policy file. The literal shows a change of any directive or origin, and the file keeps host and
 * web server in step. Both comparisons are of whole strings, so order and spacing count.
 */
#include "content_policy.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <string>

#include "build_settings.hpp"

namespace nirva {
namespace {

TEST(ContentPolicy, IsExactlyTheFixedDirectivesInOrder) {
  EXPECT_EQ(contentSecurityPolicy(),
            "default-src 'self'; "
            "img-src 'self' data: blob:; "
            "style-src 'self' 'unsafe-inline'; "
            "font-src 'self' data:; "
            "script-src 'self' 'wasm-unsafe-eval'; "
            "worker-src 'self' blob:; "
            "connect-src 'self' data: blob: https://assistant.nirva.example https://nirva.example "
            "https://api.open-meteo.com https://geocoding-api.open-meteo.com "
            "http://127.0.0.1:11434 http://127.0.0.1:8080 http://127.0.0.1:1234");
}

// The plain web edition's server sends the policy of this shared file; the host must match it.
TEST(ContentPolicy, IsThePolicyOfTheSharedFile) {
  namespace bs = build_settings;
  // The file holds placeholders where the host has build settings; these are filled in before
  // comparing.
  const std::map<std::string, std::string> settings{
      {"{assistantServiceOrigin}", bs::kAssistantServiceOrigin},
      {"{webEditionOrigin}", bs::kWebEditionOrigin},
      {"{openMeteoForecastOrigin}", bs::kOpenMeteoForecastOrigin},
      {"{openMeteoGeocodingOrigin}", bs::kOpenMeteoGeocodingOrigin},
  };
  std::ifstream in(NIRVA_CONTENT_POLICY_FILE);
  ASSERT_TRUE(in) << NIRVA_CONTENT_POLICY_FILE;
  // Members in file order, as the web server reads them.
  const auto directives = nlohmann::ordered_json::parse(in);
  std::string policy;
  for (const auto& [name, sources] : directives.items()) {
    // The separator goes before each directive but the first, so the policy has no trailing "; ",
    // just as in the literal above.
    if (!policy.empty()) policy += "; ";
    policy += name;
    for (const auto& source : sources) {
      const auto text = source.get<std::string>();
      // A placeholder is replaced only when it is the entire source; any other source, such as
      // 'self', is copied unchanged.
      const auto setting = settings.find(text);
      policy += ' ';
      policy += setting == settings.end() ? text : setting->second;
    }
  }
  EXPECT_EQ(contentSecurityPolicy(), policy);
}

}  // namespace
}  // namespace nirva
