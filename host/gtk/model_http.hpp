#pragma once
// The host's own HTTP client for the local model servers (libsoup): no Origin, no proxy,
// no redirects, one deadline for the whole exchange and a cap on the reply's size.

#include <libsoup/soup.h>

#include <functional>

#include "gobject_ref.hpp"
#include "model_requests.hpp"

namespace nirva::gtk {

class ModelHttpClient {
 public:
  ModelHttpClient();
  // `done` is called once, on the UI thread.
  void send(const ModelRequest& request, std::function<void(Result<ModelReply>)> done);

 private:
  GObjectRef<SoupSession> session_;
};

}  // namespace nirva::gtk
