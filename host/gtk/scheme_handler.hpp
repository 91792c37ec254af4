#pragma once
// Serves the app scheme: the packed front end by exact path, and the bridge's file requests
// under /__bridge/. Every response, errors included, carries the content security policy.

#include <webkit2/webkit2.h>

#include "asset_table.hpp"
#include "file_access.hpp"

namespace nirva::gtk {

class SchemeHandler {
 public:
  SchemeHandler(const AssetTable& assets, FileAccess& files) : assets_(assets), files_(files) {}
  SchemeHandler(const SchemeHandler&) = delete;
  SchemeHandler& operator=(const SchemeHandler&) = delete;

  // The handler must outlive the context.
  void registerOn(WebKitWebContext* context);

 private:
  static void onRequest(WebKitURISchemeRequest* request, gpointer self);
  void serve(WebKitURISchemeRequest* request);

  const AssetTable& assets_;
  FileAccess& files_;
};

}  // namespace nirva::gtk
