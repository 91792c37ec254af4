#pragma once
// System notifications on Linux go to the desktop's notification service
// (org.freedesktop.Notifications) on the session bus. Linux has no per-application
// notification permission, so "granted" means exactly that such a service is reachable; without
// a session bus (or without a service on it) the answer is "denied" and sending fails.

#include <optional>
#include <string>

namespace nirva::gtk {

bool notificationServiceAvailable();
// Empty on success, otherwise why nothing was shown.
std::optional<std::string> sendDesktopNotification(const std::string& title,
                                                   const std::string& body);

}  // namespace nirva::gtk
