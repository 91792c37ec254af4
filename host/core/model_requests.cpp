/*
 * Turns the page's JSON arguments into a checked request to a local model server, and the server's
 * reply back into JSON. modelRequestFrom settles types, defaults and ranges first and tests the
 * address last through isModelServerUrl, so a request it returns has passed both. Nothing is sent
 * here and no state is kept; the caller passes the finished request on.
 */
#include "model_requests.hpp"

#include <array>
#include <stdexcept>
#include <string_view>

#include "utf8.hpp"

namespace nirva {
namespace {

constexpr std::array<std::string_view, 3> kModelServerBases = {
    "http://127.0.0.1:11434", "http://127.0.0.1:8080", "http://127.0.0.1:1234"};

// Letters, digits and - . _ ~ / only: no query, fragment, user info or escapes that could
// make the address name another place than it seems to.
bool isPlainPath(std::string_view path) {
  if (path.empty() || path.front() != '/') return false;
  if (path.find("..") != std::string_view::npos) return false;
  for (char c : path) {
    bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                 c == '-' || c == '.' || c == '_' || c == '~' || c == '/';
    if (!plain) return false;
  }
  return true;
}

}  // namespace

bool isModelServerUrl(const std::string& url) {
  for (std::string_view base : kModelServerBases) {
    if (std::string_view(url).starts_with(base)) {
      return isPlainPath(std::string_view(url).substr(base.size()));
    }
  }
  return false;
}

Result<ModelRequest> modelRequestFrom(const nlohmann::json& args) {
  if (!args.is_object()) throw std::invalid_argument("arguments must be an object");
  auto text = [&](const char* name) -> std::optional<std::string> {
    auto it = args.find(name);
    if (it == args.end() || it->is_null()) return std::nullopt;
    if (!it->is_string()) throw std::invalid_argument(std::string("`") + name + "` must be text");
    return it->get<std::string>();
  };
  auto url = text("url");
  if (!url) throw std::invalid_argument("missing `url`");
  ModelRequest request{*url, text("method").value_or("GET"), text("body"), kModelRequestMaxTimeout};
  if (request.method != "GET" && request.method != "POST") {
    throw std::invalid_argument(R"(`method` must be "GET" or "POST")");
  }
  // Tests presence, not length: an empty text body with GET is refused too.
  if (request.body && request.method != "POST") {
    throw std::invalid_argument("only a POST request carries a body");
  }
  if (auto it = args.find("timeoutMs"); it != args.end() && !it->is_null()) {
    if (!it->is_number_integer()) throw std::invalid_argument("`timeoutMs` must be an integer");
    // An unsigned value above the int64 range, such as 9223372036854775808, turns negative here
    // and fails the lower bound.
    auto ms = it->get<std::int64_t>();
    if (ms < 1 || ms > kModelRequestMaxTimeout.count()) {
      throw std::invalid_argument("`timeoutMs` must be from 1 to 45000");
    }
    request.timeout = std::chrono::milliseconds(ms);
  }
  if (!isModelServerUrl(request.url)) return Failure{kModelAddressRefused + request.url};
  return request;
}

bool isRedirectStatus(int status) {
  // 300 and 304 are not counted as redirects here.
  return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

nlohmann::json modelReplyValue(const ModelReply& reply) {
  return {{"status", reply.status}, {"body", toValidUtf8(reply.body)}};
}

}  // namespace nirva
