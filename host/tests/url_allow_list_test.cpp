#include "url_allow_list.hpp"

#include <gtest/gtest.h>

namespace nirva {
namespace {

struct Case {
  const char* url;
  bool allowed;
};

// Against the build settings' defaults: web edition https://nirva.example, maths lab
// https://lab.nirva.example, new issue https://tracker.nirva.example/nirva/desktop/issues/new.
const Case kCases[] = {
    // The web edition: any path on its origin.
    {"https://nirva.example", true},
    {"https://nirva.example/", true},
    {"https://nirva.example/tools/pdf?x=1#top", true},
    {"HTTPS://NIRVA.EXAMPLE/news", true},
    {"https://nirva.example:443/news", true},
    {"http://nirva.example/", false},
    {"https://nirva.example:8443/", false},
    {"https://nirva.example.evil.example/", false},
    {"https://evil.example/https://nirva.example/", false},
    {"https://nirva.example@evil.example/", false},
    {"https://user@nirva.example/", false},
    {"https://sub.nirva.example/", false},
    {"https://nirva.example/a/../b", false},
    {"https://nirva.example/%2e%2e/b", false},
    {"https://nirva.example/ space", false},
    {"https://nirva.example\\@evil.example/", false},
    // The maths lab: "/math" exactly.
    {"https://lab.nirva.example/math", true},
    {"https://lab.nirva.example/math/", false},
    {"https://lab.nirva.example/math?x=1", false},
    {"https://lab.nirva.example/math#x", false},
    {"https://lab.nirva.example/mathematics", false},
    {"https://lab.nirva.example/", false},
    {"https://lab.nirva.example/MATH", false},
    // The tracker's new-issue address, optionally followed by anything.
    {"https://tracker.nirva.example/nirva/desktop/issues/new", true},
    {"https://tracker.nirva.example/nirva/desktop/issues/new?title=x&body=y", true},
    {"https://tracker.nirva.example/nirva/desktop/issues/new/choose", true},
    {"https://tracker.nirva.example/nirva/desktop/issues/new/../../pulls", false},
    {"https://tracker.nirva.example/nirva/desktop/issues", false},
    {"https://tracker.nirva.example/nirva/desktop/issues/1", false},
    {"https://tracker.nirva.example/other/desktop/issues/new", false},
    // Other schemes and malformed input.
    {"mailto:team@nirva.example", false},
    {"tel:+100", false},
    {"javascript:alert(1)", false},
    {"file:///etc/passwd", false},
    {"nirva://app/index.html", false},
    {"", false},
    {"nirva.example", false},
    {"https://", false},
    {"https://nirva.example:99999/", false},
    {"https://nirva.example:x/", false},
    {"https://نيرفا.example/", false},
};

TEST(UrlAllowList, OpensOnlyTheThreePatterns) {
  for (const auto& c : kCases) EXPECT_EQ(isOpenableUrl(c.url), c.allowed) << c.url;
}

TEST(UrlAllowList, RefusalNamesTheAddress) {
  EXPECT_EQ(urlRefusedMessage("https://evil.example/"),
            "not allowed to open url https://evil.example/");
}

}  // namespace
}  // namespace nirva
