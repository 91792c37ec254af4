#include "content_policy.hpp"

#include <gtest/gtest.h>

namespace nirva {
namespace {

TEST(ContentPolicy, IsExactlyTheFixedDirectivesInOrder) {
  EXPECT_EQ(contentSecurityPolicy(),
            "default-src 'self'; "
            "img-src 'self' data: blob:; "
            "style-src 'self' 'unsafe-inline'; "
            "font-src 'self' data:; "
            "script-src 'self' 'wasm-unsafe-eval'; "
            "worker-src 'self' blob:; "
            "connect-src 'self' data: blob: https://assistant.nirva.example https://nirva.example "
            "https://api.open-meteo.com https://geocoding-api.open-meteo.com "
            "http://127.0.0.1:11434 http://127.0.0.1:8080 http://127.0.0.1:1234");
}

}  // namespace
}  // namespace nirva
