/*
 * Runs each HTTP request as a chain of asynchronous steps on the main loop: send() starts it,
 * onSent checks the status and declared length, then readMore and onRead take turns until the body
 * ends. The ModelCall travels as the callbacks' raw data pointer, released when a step starts and
 * owned again when it completes. Once a request has been started, each ending moves `done` out and
 * destroys the call before running it, so the deadline's timer is gone by then.
 */
#include "model_http.hpp"

#include <memory>
#include <string>
#include <utility>

namespace nirva::gtk {
namespace {

// Largest single read, 65536 bytes; a body can therefore pass the cap by at most one chunk before
// onRead stops it.
constexpr gsize kReadChunk = gsize{64} * 1024;

// One request in flight. Owned by whichever asynchronous step is pending; the deadline's
// timer only borrows it and is removed before it goes.
struct ModelCall {
  GObjectRef<SoupMessage> message;
  GObjectRef<GCancellable> cancellable{g_cancellable_new()};
  GObjectRef<GInputStream> stream;
  std::string url;
  std::chrono::milliseconds timeout{};
  // Zero means no timer is pending, so the destructor has nothing to remove.
  guint timer = 0;
  // A cancelled step reports just a generic error; this flag tells fail() that the deadline was
  // the cause.
  bool timedOut = false;
  bool tooLarge = false;
  ModelReply reply;
  std::function<void(Result<ModelReply>)> done;

  ~ModelCall() {
    if (timer) g_source_remove(timer);
  }
};

using CallPtr = std::unique_ptr<ModelCall>;

std::string tooLargeText() {
  return std::string(kModelReplyTooLarge) + "more than " + std::to_string(kModelReplyMaxBytes) +
         " bytes";
}

void fail(CallPtr call, const GError* error) {
  std::string text;
  // Checked before the GError, because a deadline reaches this point as a cancellation and would
  // otherwise read as a failed connection.
  if (call->timedOut) {
    text = std::string(kModelTimedOut) + "no answer from " + call->url + " within " +
           std::to_string(call->timeout.count()) + " ms";
  } else if (call->tooLarge) {
    text = tooLargeText();
  } else {
    text = std::string(kModelConnectionFailed) + (error ? error->message : "unknown error");
  }
  // The callback must leave the call before the reset destroys it; the text is already built
  // because it reads the call's url and timeout.
  auto done = std::move(call->done);
  call.reset();  // stops the deadline before anyone hears of the failure
  done(Failure{std::move(text)});
}

void readMore(CallPtr call);

void onRead(GObject* source, GAsyncResult* result, gpointer data) {
  CallPtr call(static_cast<ModelCall*>(data));
  GError* raw = nullptr;
  GBytes* chunk = g_input_stream_read_bytes_finish(G_INPUT_STREAM(source), result, &raw);
  std::unique_ptr<GError, GErrorDeleter> error(raw);
  if (!chunk) return fail(std::move(call), error.get());
  gsize size = 0;
  const auto* bytes = static_cast<const char*>(g_bytes_get_data(chunk, &size));
  // An empty chunk marks the end of the stream, not an error; a failed read gives a null chunk
  // above.
  if (size == 0) {
    g_bytes_unref(chunk);
    auto done = std::move(call->done);
    ModelReply reply = std::move(call->reply);
    call.reset();
    return done(std::move(reply));
  }
  call->reply.body.append(bytes, size);
  g_bytes_unref(chunk);
  // This running check covers replies that declare no length. A body of exactly
  // kModelReplyMaxBytes still passes.
  if (call->reply.body.size() > kModelReplyMaxBytes) {
    call->tooLarge = true;
    g_cancellable_cancel(call->cancellable.get());
    return fail(std::move(call), nullptr);
  }
  readMore(std::move(call));
}

void readMore(CallPtr call) {
  // Both pointers are fetched before the call below, since arguments may be evaluated in any order
  // and `call` is null after release().
  GInputStream* stream = call->stream.get();
  GCancellable* cancellable = call->cancellable.get();
  g_input_stream_read_bytes_async(stream, kReadChunk, G_PRIORITY_DEFAULT, cancellable, &onRead,
                                  call.release());
}

void onSent(GObject* source, GAsyncResult* result, gpointer data) {
  CallPtr call(static_cast<ModelCall*>(data));
  GError* raw = nullptr;
  GInputStream* stream = soup_session_send_finish(SOUP_SESSION(source), result, &raw);
  std::unique_ptr<GError, GErrorDeleter> error(raw);
  if (!stream) return fail(std::move(call), error.get());
  call->stream = GObjectRef<GInputStream>(stream);
  SoupMessage* message = call->message.get();
  call->reply.status = static_cast<int>(soup_message_get_status(message));
  // SOUP_MESSAGE_NO_REDIRECT makes a redirect arrive here as an ordinary response, which ends the
  // request as a failure naming its target.
  if (isRedirectStatus(call->reply.status)) {
    const char* location =
        soup_message_headers_get_one(soup_message_get_response_headers(message), "Location");
    auto done = std::move(call->done);
    std::string text = std::string(kModelRedirectRefused) + std::to_string(call->reply.status) +
                       " from " + call->url + " to " + (location ? location : "nowhere");
    call.reset();
    return done(Failure{std::move(text)});
  }
  SoupMessageHeaders* headers = soup_message_get_response_headers(message);
  // A declared length over the cap is refused before any of the body is read; other encodings are
  // left to the count in onRead.
  if (soup_message_headers_get_encoding(headers) == SOUP_ENCODING_CONTENT_LENGTH &&
      static_cast<std::size_t>(soup_message_headers_get_content_length(headers)) >
          kModelReplyMaxBytes) {
    call->tooLarge = true;
    return fail(std::move(call), nullptr);
  }
  readMore(std::move(call));
}

}  // namespace

ModelHttpClient::ModelHttpClient() : session_(soup_session_new()) {
  // Loopback only: a proxy from the environment must not see the user's questions.
  soup_session_set_proxy_resolver(session_.get(), nullptr);
  soup_session_set_user_agent(session_.get(), "nirva-desktop");
}

void ModelHttpClient::send(const ModelRequest& request,
                           std::function<void(Result<ModelReply>)> done) {
  auto call = std::make_unique<ModelCall>();
  call->url = request.url;
  call->timeout = request.timeout;
  call->done = std::move(done);
  call->message =
      GObjectRef<SoupMessage>(soup_message_new(request.method.c_str(), request.url.c_str()));
  // libsoup gives null for an address it cannot parse. No timer runs yet, so `done` can be called
  // straight away.
  if (!call->message) {
    auto finish = std::move(call->done);
    return finish(Failure{kModelAddressRefused + request.url});
  }
  SoupMessage* message = call->message.get();
  soup_message_add_flags(message, SOUP_MESSAGE_NO_REDIRECT);
  soup_message_headers_replace(soup_message_get_request_headers(message), "Accept",
                               "application/json");
  if (request.body) {
    GBytes* body = g_bytes_new(request.body->data(), request.body->size());
    soup_message_set_request_body_from_bytes(message, "application/json", body);
    g_bytes_unref(body);
  }
  // One deadline for connecting, sending and reading the whole reply.
  call->timer = g_timeout_add(
      static_cast<guint>(request.timeout.count()),
      +[](gpointer data) -> gboolean {
        auto* pending = static_cast<ModelCall*>(data);
        // Returning G_SOURCE_REMOVE destroys the source, so the id is cleared to keep the
        // destructor from removing it a second time. The flag is set before the cancel so that the
        // step that then fails finds it.
        pending->timer = 0;
        pending->timedOut = true;
        g_cancellable_cancel(pending->cancellable.get());
        return G_SOURCE_REMOVE;
      },
      call.get());
  GCancellable* cancellable = call->cancellable.get();
  soup_session_send_async(session_.get(), message, G_PRIORITY_DEFAULT, cancellable, &onSent,
                          call.release());
}

}  // namespace nirva::gtk
