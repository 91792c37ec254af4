#pragma once
// File bytes between page and host travel as requests to /__bridge/ on the app scheme, not
// over the JSON channel. This turns one such request into its response.

#include <string>
#include <string_view>

#include "file_access.hpp"

namespace nirva {

inline constexpr std::string_view kBridgePathPrefix = "/__bridge/";

struct BridgeResponse {
  int status = 200;
  std::string contentType = "application/octet-stream";
  std::string body;
};

// `target` is the path and query of the request, e.g. "/__bridge/read-file?path=%2Ftmp%2Fa".
BridgeResponse handleBridgeRequest(FileAccess& files, std::string_view method,
                                   std::string_view target, std::string_view body);

// Splits a request address into path and query; percent-decoding of one query value.
std::string percentDecode(std::string_view text);
std::string queryValue(std::string_view query, std::string_view name);

}  // namespace nirva
