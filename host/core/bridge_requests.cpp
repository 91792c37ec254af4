/*
 * Answers the page's file requests by passing their query values and body to the file access
 * object. The endpoint is chosen by path and method together. Query values are split first and
 * decoded afterwards, and failures become plain-text responses whose status tells a forbidden path
 * from other errors.
 */
#include "bridge_requests.hpp"

#include <charconv>

#include "command_table.hpp"

namespace nirva {
namespace {

// The page turns the body into the rejection's message; a path from the query may hold any
// bytes, and the body says it is UTF-8.
BridgeResponse failure(int status, std::string_view message) {
  return {status, "text/plain; charset=utf-8", errorTextForPage(message)};
}

BridgeResponse fromFailure(const Failure& error) {
  // The message built for an empty path serves as the prefix to look for. This works only while
  // the path stands at the end of that message; text placed after it would turn refusals into 500.
  bool forbidden = error.message.starts_with(forbiddenPathMessage(""));
  return failure(forbidden ? 403 : 500, error.message);
}

BridgeResponse fromOutcome(const Outcome& outcome) {
  if (outcome) return fromFailure(*outcome);
  return {204, "text/plain; charset=utf-8", ""};
}

// Returns -1 for a character that is no hex digit. Zero is a valid digit, so callers must test for
// >= 0.
int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

std::string percentDecode(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Both digits must be present and valid, otherwise the percent sign is copied as it stands:
    // "%zz" and a trailing "%4" pass through unchanged. "%2F" gives 2 * 16 + 15 = 47, a slash.
    if (text[i] == '%' && i + 2 < text.size() && hexValue(text[i + 1]) >= 0 &&
        hexValue(text[i + 2]) >= 0) {
      out += static_cast<char>(hexValue(text[i + 1]) * 16 + hexValue(text[i + 2]));
      i += 2;
    } else {
      out += text[i];
    }
  }
  return out;
}

// The first pair with the name wins. A missing name, "path" and "path=" all give the empty text,
// so callers cannot tell them apart.
std::string queryValue(std::string_view query, std::string_view name) {
  while (!query.empty()) {
    auto amp = query.find('&');
    std::string_view pair = query.substr(0, amp);
    auto eq = pair.find('=');
    if (pair.substr(0, eq) == name) {
      // Decoding after the split keeps an encoded "%26" inside the value instead of ending the
      // pair there.
      return eq == std::string_view::npos ? "" : percentDecode(pair.substr(eq + 1));
    }
    query = amp == std::string_view::npos ? "" : query.substr(amp + 1);
  }
  return "";
}

BridgeResponse handleBridgeRequest(FileAccess& files, std::string_view method,
                                   std::string_view target, std::string_view body) {
  auto q = target.find('?');
  std::string_view path = target.substr(0, q);
  std::string_view query = q == std::string_view::npos ? "" : target.substr(q + 1);

  if (path == "/__bridge/read-file" && method == "GET") {
    auto result = files.readWhole(queryValue(query, "path"));
    if (!result.ok()) return fromFailure(result.failure());
    return {200, "application/octet-stream", std::move(result).value()};
  }
  if (path == "/__bridge/write-file" && method == "POST") {
    return fromOutcome(files.writeWhole(queryValue(query, "path"), body));
  }
  if (path == "/__bridge/write-open-file" && method == "POST") {
    std::string text = queryValue(query, "handle");
    std::int64_t handle = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), handle);
    // The whole text must be one number in range. "12x" stops early, an empty text has no digits
    // and a too large number overflows; each gets 400 before any file is touched.
    if (ec != std::errc{} || end != text.data() + text.size()) {
      return failure(400, "invalid file handle " + text);
    }
    return fromOutcome(files.append(handle, body));
  }
  // A known path with the wrong method also ends here, as 404.
  return failure(404, "no bridge endpoint " + std::string(method) + " " + std::string(path));
}

}  // namespace nirva
