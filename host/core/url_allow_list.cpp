/*
 * Decides whether an address may be opened by comparing parsed parts instead of raw text. parseUrl
 * either splits an address into normalised parts or refuses it. isOpenableUrl sends the candidate
 * and the three build-time addresses through that same parser, so both sides are normalised alike
 * before their origins, paths and rests are compared. A configured address that does not parse
 * matches nothing, and no state is kept between calls.
 */
#include "url_allow_list.hpp"

#include <algorithm>
#include <cctype>

#include "build_settings.hpp"

namespace nirva {
namespace {

std::string lower(std::string_view s) {
  std::string out(s);
  // The lambda takes unsigned char because std::tolower is undefined for negative values, which a
  // plain char may hold.
  std::transform(out.begin(), out.end(), out.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

// An empty text passes, so callers must test for emptiness themselves.
bool hasOnly(std::string_view s, std::string_view allowedPunctuation) {
  return std::all_of(s.begin(), s.end(), [&](unsigned char c) {
    return std::isalnum(c) ||
           allowedPunctuation.find(static_cast<char>(c)) != std::string_view::npos;
  });
}

std::string_view defaultPort(std::string_view scheme) {
  if (scheme == "https") return "443";
  if (scheme == "http") return "80";
  // A scheme without a known default yields "", which no port text equals, so parseUrl keeps every
  // explicit port for it.
  return "";
}

// "/a/../b" would be resolved by the browser to another page than the one we matched.
bool hasDotSegment(std::string_view path) {
  // Only "%2e" and "%2E" are decoded, and only in this copy, so ParsedUrl::path keeps its original
  // spelling. "/a/%2E%2e/b" becomes "/a/../b" here and is caught at the segment "..".
  std::string p;
  for (std::size_t i = 0; i < path.size(); ++i) {
    if (path[i] == '%' && i + 2 < path.size() && path[i + 1] == '2' &&
        (path[i + 2] == 'e' || path[i + 2] == 'E')) {
      p += '.';
      i += 2;
    } else {
      p += path[i];
    }
  }
  std::size_t start = 0;
  // The bound includes p.size() so that the text after a final slash is still examined as a
  // segment, even when it is empty.
  while (start <= p.size()) {
    auto end = p.find('/', start);
    if (end == std::string::npos) end = p.size();
    std::string_view segment(p.data() + start, end - start);
    if (segment == "." || segment == "..") return true;
    start = end + 1;
  }
  return false;
}

}  // namespace

std::string ParsedUrl::origin() const {
  return scheme + "://" + host + (port.empty() ? "" : ":" + port);
}

std::optional<ParsedUrl> parseUrl(std::string_view url) {
  // Printable ASCII only: anything else is ambiguous between parsers.
  if (url.empty() || std::any_of(url.begin(), url.end(), [](unsigned char c) {
        return c <= 0x20 || c >= 0x7f || c == '\\';
      })) {
    return std::nullopt;
  }
  auto colon = url.find("://");
  if (colon == std::string_view::npos || colon == 0) return std::nullopt;
  ParsedUrl parsed;
  parsed.scheme = lower(url.substr(0, colon));
  if (!std::isalpha(static_cast<unsigned char>(parsed.scheme[0])) || !hasOnly(parsed.scheme, "+-."))
    return std::nullopt;

  std::string_view remainder = url.substr(colon + 3);
  auto authorityEnd = remainder.find_first_of("/?#");
  std::string_view authority = remainder.substr(0, authorityEnd);
  remainder = authorityEnd == std::string_view::npos ? "" : remainder.substr(authorityEnd);
  if (authority.find('@') != std::string_view::npos) return std::nullopt;  // no user info

  // Splitting at the last colon leaves earlier ones in the host, where hasOnly refuses them:
  // "a:b:80" gives the host "a:b". Without a colon, substr takes the whole authority.
  auto portColon = authority.rfind(':');
  std::string_view host = authority.substr(0, portColon);
  std::string_view port =
      portColon == std::string_view::npos ? std::string_view{} : authority.substr(portColon + 1);
  parsed.host = lower(host);
  if (parsed.host.empty() || !hasOnly(parsed.host, ".-")) return std::nullopt;
  if (!port.empty()) {
    // The length test comes first, so std::stoul sees one to five digits and cannot throw.
    if (port.size() > 5 ||
        std::any_of(port.begin(), port.end(), [](unsigned char c) { return !std::isdigit(c); }) ||
        std::stoul(std::string(port)) > 65535) {
      return std::nullopt;
    }
    // Leading zeros go, but the last digit stays: "00443" becomes "443" and is dropped for https,
    // while "000" is cut at index 2 and becomes "0".
    std::string trimmed(port.substr(std::min(port.find_first_not_of('0'), port.size() - 1)));
    if (trimmed != defaultPort(parsed.scheme)) parsed.port = trimmed;
  }

  auto pathEnd = remainder.find_first_of("?#");
  parsed.path = std::string(remainder.substr(0, pathEnd));
  if (parsed.path.empty()) parsed.path = "/";
  if (pathEnd != std::string_view::npos) parsed.rest = std::string(remainder.substr(pathEnd));
  if (hasDotSegment(parsed.path)) return std::nullopt;
  return parsed;
}

bool isOpenableUrl(std::string_view url) {
  auto candidate = parseUrl(url);
  if (!candidate) return false;
  auto webEdition = parseUrl(build_settings::kWebEditionOrigin);
  auto mathsLab = parseUrl(build_settings::kMathsLabOrigin);
  auto newIssue = parseUrl(build_settings::kIssueTrackerNewIssueUrl);

  if (webEdition && candidate->origin() == webEdition->origin()) return true;
  if (mathsLab && candidate->origin() == mathsLab->origin() && candidate->path == "/math" &&
      candidate->rest.empty()) {
    return true;
  }
  if (newIssue && candidate->origin() == newIssue->origin()) {
    // Path and rest are joined on both sides because the configured address may carry a query,
    // which must then match as part of the prefix.
    std::string prefix = newIssue->path + newIssue->rest;
    std::string rest = candidate->path + candidate->rest;
    if (rest.starts_with(prefix)) return true;
  }
  return false;
}

std::string urlRefusedMessage(std::string_view url) {
  return "not allowed to open url " + std::string(url);
}

}  // namespace nirva
