#include "scheme_handler.hpp"

#include <memory>
#include <string>
#include <string_view>

#include "bridge_requests.hpp"
#include "content_policy.hpp"
#include "gobject_ref.hpp"
#include "product.hpp"

namespace nirva::gtk {
namespace {

// Hands a string's bytes to GLib without copying them.
GBytes* bytesOwning(std::string&& data) {
  auto owned = std::make_unique<std::string>(std::move(data));
  const char* bytes = owned->data();
  std::size_t size = owned->size();
  return g_bytes_new_with_free_func(
      bytes, size, [](gpointer p) { std::unique_ptr<std::string>(static_cast<std::string*>(p)); },
      owned.release());
}

void finish(WebKitURISchemeRequest* request, int status, std::string_view contentType,
            GBytes* body) {
  GObjectRef<GInputStream> stream(g_memory_input_stream_new_from_bytes(body));
  GObjectRef<WebKitURISchemeResponse> response(
      webkit_uri_scheme_response_new(stream.get(), static_cast<gint64>(g_bytes_get_size(body))));
  g_bytes_unref(body);
  webkit_uri_scheme_response_set_status(response.get(), static_cast<guint>(status), nullptr);
  // WebKit takes a bare MIME type here; the charset goes in the header.
  std::string mime(contentType.substr(0, contentType.find(';')));
  webkit_uri_scheme_response_set_content_type(response.get(), mime.c_str());
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  soup_message_headers_append(headers, "Content-Type", std::string(contentType).c_str());
  soup_message_headers_append(headers, "Content-Security-Policy", contentSecurityPolicy().c_str());
  soup_message_headers_append(headers, "X-Content-Type-Options", "nosniff");
  soup_message_headers_append(headers, "Cache-Control", "no-store");
  webkit_uri_scheme_response_set_http_headers(response.get(), headers);  // takes the headers
  webkit_uri_scheme_request_finish_with_response(request, response.get());
}

void finishText(WebKitURISchemeRequest* request, int status, std::string text) {
  finish(request, status, "text/plain; charset=utf-8", bytesOwning(std::move(text)));
}

std::string readBody(WebKitURISchemeRequest* request) {
  GObjectRef<GInputStream> stream(webkit_uri_scheme_request_get_http_body(request));
  std::string body;
  if (!stream) return body;
  char buffer[1 << 16];
  gssize n;
  while ((n = g_input_stream_read(stream.get(), buffer, sizeof buffer, nullptr, nullptr)) > 0) {
    body.append(buffer, static_cast<std::size_t>(n));
  }
  return body;
}

}  // namespace

void SchemeHandler::registerOn(WebKitWebContext* context) {
  webkit_web_context_register_uri_scheme(context, std::string(product::kScheme).c_str(),
                                         &SchemeHandler::onRequest, this, nullptr);
  // Secure, so the page is a secure context; deliberately not local (modules and workers
  // would then be refused).
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
  webkit_security_manager_register_uri_scheme_as_secure(security,
                                                        std::string(product::kScheme).c_str());
}

void SchemeHandler::onRequest(WebKitURISchemeRequest* request, gpointer self) {
  static_cast<SchemeHandler*>(self)->serve(request);
}

void SchemeHandler::serve(WebKitURISchemeRequest* request) {
  std::string_view uri = webkit_uri_scheme_request_get_uri(request);
  const std::string origin(product::kOrigin);
  // Another host of our scheme is not our page; nothing is served there.
  if (!uri.starts_with(origin) || (uri.size() > origin.size() && uri[origin.size()] != '/')) {
    return finishText(request, 404, "not found");
  }
  std::string_view target = uri.substr(origin.size());
  if (auto hash = target.find('#'); hash != std::string_view::npos) target = target.substr(0, hash);
  std::string_view path = target.substr(0, target.find('?'));

  if (path.starts_with(kBridgePathPrefix)) {
    const char* method = webkit_uri_scheme_request_get_http_method(request);
    BridgeResponse response =
        handleBridgeRequest(files_, method ? method : "GET", target, readBody(request));
    return finish(request, response.status, response.contentType,
                  bytesOwning(std::move(response.body)));
  }

  std::string assetPath = percentDecode(path.empty() || path == "/" ? "/index.html" : path);
  auto asset = assets_.find(assetPath);
  if (!asset) return finishText(request, 404, "not found: " + assetPath);
  auto bytes = decompress(*asset);
  if (!bytes) return finishText(request, 500, "damaged packed file: " + assetPath);
  finish(request, 200, asset->contentType, bytesOwning(std::move(*bytes)));
}

}  // namespace nirva::gtk
