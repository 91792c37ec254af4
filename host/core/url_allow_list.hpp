#pragma once
// Which addresses the page may open in the default browser.

#include <optional>
#include <string>
#include <string_view>

namespace nirva {

// An absolute hierarchical URL split into its parts; scheme and host in lower case and the
// scheme's default port dropped, so that equal origins compare equal.
struct ParsedUrl {
  std::string scheme;
  std::string host;
  std::string port;  // empty for the scheme's default
  std::string path;  // at least "/"
  std::string rest;  // "?query#fragment", as given
  std::string origin() const;
  std::string serialised() const { return origin() + path + rest; }
};

std::optional<ParsedUrl> parseUrl(std::string_view url);

// The three patterns: any address on the web edition's origin; the maths lab's "/math"
// exactly; the tracker's new-issue address, optionally followed by anything.
bool isOpenableUrl(std::string_view url);

std::string urlRefusedMessage(std::string_view url);

}  // namespace nirva
