#pragma once
// Requests to the local model servers, made by the host for the page: a page on nirva://app
// sends an Origin that servers in their default set-up refuse (Ollama answers 403) or do not
// answer with CORS headers (LM Studio). Only the three loopback servers are reachable.

#include <chrono>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "result.hpp"

namespace nirva {

// The same limits as the page's own requests.
inline constexpr std::chrono::milliseconds kModelRequestMaxTimeout{45'000};
inline constexpr std::size_t kModelReplyMaxBytes = std::size_t{8} * 1024 * 1024;

struct ModelRequest {
  std::string url;
  std::string method;               // "GET" or "POST"
  std::optional<std::string> body;  // sent as application/json
  std::chrono::milliseconds timeout = kModelRequestMaxTimeout;
};

struct ModelReply {
  int status = 0;
  std::string body;
};

// Error texts the page tells apart by their beginning; the rest is the platform's detail.
inline constexpr const char* kModelTimedOut = "timed out: ";
inline constexpr const char* kModelConnectionFailed = "connection failed: ";
inline constexpr const char* kModelRedirectRefused = "redirect refused: ";
inline constexpr const char* kModelReplyTooLarge = "reply too large: ";
inline constexpr const char* kModelAddressRefused = "address not allowed: ";

// True for one of the three loopback bases followed by a plain path ("/api/chat").
bool isModelServerUrl(const std::string& url);

// Reads the command's arguments: `url`, `method` (default GET), optional `body` (text, POST
// only) and optional `timeoutMs` (1 to 45000). Invalid arguments throw std::invalid_argument;
// an address outside the three servers is a failure.
Result<ModelRequest> modelRequestFrom(const nlohmann::json& args);

// A redirect is never followed, so the reply that asks for one fails the request.
bool isRedirectStatus(int status);

// The command's value: {"status", "body"}, the body made valid UTF-8 for the JSON channel.
nlohmann::json modelReplyValue(const ModelReply& reply);

}  // namespace nirva
