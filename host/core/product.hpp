#pragma once
// The application's fixed identity and window record: constants of the build.

#include <string_view>

namespace nirva::product {

inline constexpr std::string_view kName = "Nirva Desktop";
inline constexpr std::string_view kExecutableName = "nirva-desktop";
inline constexpr std::string_view kVersion = "0.2.1";
inline constexpr int kVersionMajor = 0;
inline constexpr int kVersionMinor = 2;
inline constexpr int kVersionMicro = 1;
inline constexpr std::string_view kBundleId = "com.velmar.nirva.desktop";
inline constexpr std::string_view kDescription =
    "نيرفا للكمبيوتر — استوديو PDF ومنشئ السيرة الذاتية، دون إنترنت";

// The packed front end is served under this scheme and host; the page's origin is kOrigin.
inline constexpr std::string_view kScheme = "nirva";
inline constexpr std::string_view kOrigin = "nirva://app";
inline constexpr std::string_view kStartUrl = "nirva://app/index.html";

}  // namespace nirva::product

namespace nirva::window_record {

inline constexpr std::string_view kLabel = "main";
inline constexpr std::string_view kTitle = "نيرفا للكمبيوتر";
inline constexpr int kWidth = 1180;
inline constexpr int kHeight = 820;
inline constexpr int kMinWidth = 720;
inline constexpr int kMinHeight = 560;
inline constexpr bool kCentred = true;
inline constexpr bool kResizable = true;
inline constexpr bool kDecorated = true;
inline constexpr bool kFocused = true;
inline constexpr bool kVisible = true;

}  // namespace nirva::window_record
