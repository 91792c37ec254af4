#pragma once
// What the app scheme answers to one request: a packed file by exact path, a bridge file
// request under /__bridge/, or an error. Every answer carries the content policy.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "asset_table.hpp"
#include "file_access.hpp"

namespace nirva {

struct SchemeResponse {
  int status = 200;
  std::string contentType;  // with its charset where it has one
  std::vector<std::pair<std::string, std::string>> headers;
  std::string body;
};

// `uri` is the full request address, e.g. "nirva://app/assets/index.js?v=1#x".
SchemeResponse respondToAppRequest(const AssetTable& assets, FileAccess& files,
                                   std::string_view method, std::string_view uri,
                                   std::string_view body);

}  // namespace nirva
