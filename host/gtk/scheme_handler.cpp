#include "scheme_handler.hpp"

#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <memory>
#include <string>
#include <string_view>

#include "app_scheme.hpp"
#include "gobject_ref.hpp"
#include "product.hpp"

namespace nirva::gtk {
namespace {

// A served body is often the largest block the host ever allocates. glibc keeps what is freed
// at the top of its heap (and raises that allowance after the first large free), so without
// a trim a few hundred KiB of decoded files stay with the process for good.
void releaseBody(gpointer data) {
  std::unique_ptr<std::string> body(static_cast<std::string*>(data));
#ifdef __GLIBC__
  constexpr std::size_t kTrimAfterBytes = std::size_t{64} * 1024;
  const bool large = body->size() >= kTrimAfterBytes;
  body.reset();
  if (large) malloc_trim(0);
#endif
}

// Hands a string's bytes to GLib without copying them.
GBytes* bytesOwning(std::string&& data) {
  auto owned = std::make_unique<std::string>(std::move(data));
  const char* bytes = owned->data();
  std::size_t size = owned->size();
  return g_bytes_new_with_free_func(bytes, size, &releaseBody, owned.release());
}

void finish(WebKitURISchemeRequest* request, SchemeResponse&& answer) {
  GBytes* body = bytesOwning(std::move(answer.body));
  GObjectRef<GInputStream> stream(g_memory_input_stream_new_from_bytes(body));
  GObjectRef<WebKitURISchemeResponse> response(
      webkit_uri_scheme_response_new(stream.get(), static_cast<gint64>(g_bytes_get_size(body))));
  g_bytes_unref(body);
  webkit_uri_scheme_response_set_status(response.get(), static_cast<guint>(answer.status), nullptr);
  // WebKit takes a bare MIME type here; the charset goes in the header.
  std::string mime = answer.contentType.substr(0, answer.contentType.find(';'));
  webkit_uri_scheme_response_set_content_type(response.get(), mime.c_str());
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  soup_message_headers_append(headers, "Content-Type", answer.contentType.c_str());
  for (const auto& [name, value] : answer.headers) {
    soup_message_headers_append(headers, name.c_str(), value.c_str());
  }
  webkit_uri_scheme_response_set_http_headers(response.get(), headers);  // takes the headers
  webkit_uri_scheme_request_finish_with_response(request, response.get());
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
  const char* method = webkit_uri_scheme_request_get_http_method(request);
  const char* uri = webkit_uri_scheme_request_get_uri(request);
  finish(request, respondToAppRequest(assets_, files_, method ? method : "GET", uri ? uri : "",
                                      readBody(request)));
}

}  // namespace nirva::gtk
