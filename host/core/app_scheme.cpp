/*
 * Turns one request on the app scheme into a complete response, status and headers included. The
 * address is cut down in steps: the origin is checked and removed, then the fragment, then the
 * query. What remains picks either the bridge, which gets the query and body, or the asset table,
 * which gets a decoded path.
 */
#include "app_scheme.hpp"

#include "bridge_requests.hpp"
#include "content_policy.hpp"
#include "product.hpp"

namespace nirva {
namespace {

SchemeResponse make(int status, std::string contentType, std::string body) {
  return {status,
          std::move(contentType),
          {{"Content-Security-Policy", contentSecurityPolicy()},
           {"X-Content-Type-Options", "nosniff"},
           {"Cache-Control", "no-store"}},
          std::move(body)};
}

SchemeResponse text(int status, std::string message) {
  return make(status, "text/plain; charset=utf-8", std::move(message));
}

}  // namespace

SchemeResponse respondToAppRequest(const AssetTable& assets, FileAccess& files,
                                   std::string_view method, std::string_view uri,
                                   std::string_view body) {
  // The character after the origin must be a slash or the end, because a prefix match alone would
  // also accept a longer host name that merely begins with ours.
  const std::string_view origin = product::kOrigin;
  // Another host of our scheme is not our page; nothing is served there.
  if (!uri.starts_with(origin) || (uri.size() > origin.size() && uri[origin.size()] != '/')) {
    return text(404, "not found");
  }
  std::string_view target = uri.substr(origin.size());
  // The fragment goes first, so a question mark inside it is not taken for a query. "/a.js?v=1#x"
  // gives the target "/a.js?v=1" and the path "/a.js".
  target = target.substr(0, target.find('#'));
  std::string_view path = target.substr(0, target.find('?'));

  // Comes before the method check below, since bridge writes arrive as POST.
  if (path.starts_with(kBridgePathPrefix)) {
    BridgeResponse r = handleBridgeRequest(files, method, target, body);
    return make(r.status, std::move(r.contentType), std::move(r.body));
  }
  if (method != "GET" && method != "HEAD") return text(405, "method not allowed");

  std::string assetPath = percentDecode(path.empty() || path == "/" ? "/index.html" : path);
  auto asset = assets.find(assetPath);
  if (!asset) return text(404, "not found: " + assetPath);
  auto bytes = assets.decode(*asset);
  if (!bytes) return text(500, "damaged packed file: " + assetPath);
  return make(200, std::string(asset->contentType), std::move(*bytes));
}

}  // namespace nirva
