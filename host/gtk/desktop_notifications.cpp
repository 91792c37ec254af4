/*
 * Talks to the desktop's notification service through blocking calls on the session bus. Both
 * public functions first obtain a connection, which is empty when no bus is configured or the
 * connection fails. The availability check then reads name lists from the bus daemon, while
 * sending calls the service directly and turns a failure into text for the caller. No state is
 * kept between calls.
 */
#include "desktop_notifications.hpp"

#include <gio/gio.h>

#include <filesystem>
#include <memory>

#include "gobject_ref.hpp"
#include "product.hpp"

namespace nirva::gtk {
namespace {

constexpr const char* kService = "org.freedesktop.Notifications";
constexpr int kTimeoutMs = 1000;

// Never starts a bus: without an address or the standard socket there is none to talk to
// (GLib would otherwise try an X11 autolaunch).
bool sessionBusConfigured() {
  if (g_getenv("DBUS_SESSION_BUS_ADDRESS")) return true;
  const char* runtime = g_getenv("XDG_RUNTIME_DIR");
  std::error_code ignored;
  // The error_code overload makes a path that cannot be examined count as absent instead of
  // throwing.
  return runtime && std::filesystem::exists(std::filesystem::path(runtime) / "bus", ignored);
}

GObjectRef<GDBusConnection> sessionBus() {
  if (!sessionBusConfigured()) return {};
  return GObjectRef<GDBusConnection>(g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr));
}

// Works for methods that take no arguments and answer with one list of names, the "(as)" unpacked
// below. A failed or timed-out call counts as not found.
bool busHasName(GDBusConnection* bus, const char* method) {
  GVariant* result = g_dbus_connection_call_sync(
      bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", method, nullptr,
      nullptr, G_DBUS_CALL_FLAGS_NONE, kTimeoutMs, nullptr, nullptr);
  if (!result) return false;
  bool found = false;
  GVariantIter* names = nullptr;
  g_variant_get(result, "(as)", &names);
  const char* name = nullptr;
  while (g_variant_iter_loop(names, "&s", &name)) found = found || g_strcmp0(name, kService) == 0;
  g_variant_iter_free(names);
  g_variant_unref(result);
  return found;
}

}  // namespace

// A service that is not running but can be started on demand counts too, since calling it starts
// it. The second list is fetched when the first lacks the name, so the two queries can block for
// up to 1000 ms each.
bool notificationServiceAvailable() {
  auto bus = sessionBus();
  return bus &&
         (busHasName(bus.get(), "ListNames") || busHasName(bus.get(), "ListActivatableNames"));
}

std::optional<std::string> sendDesktopNotification(const std::string& title,
                                                   const std::string& body) {
  auto bus = sessionBus();
  if (!bus) return "notifications are not available: there is no session bus";
  GError* raw = nullptr;
  // The 0 replaces no earlier notification, the two null pointers become empty arrays of actions
  // and hints, and -1 leaves the display time to the service.
  GVariant* result = g_dbus_connection_call_sync(
      bus.get(), kService, "/org/freedesktop/Notifications", kService, "Notify",
      g_variant_new("(susssasa{sv}i)", std::string(product::kName).c_str(), 0u, "", title.c_str(),
                    body.c_str(), nullptr, nullptr, -1),
      G_VARIANT_TYPE("(u)"), G_DBUS_CALL_FLAGS_NONE, kTimeoutMs, nullptr, &raw);
  std::unique_ptr<GError, GErrorDeleter> error(raw);
  if (!result) {
    return std::string("notifications are not available: ") +
           (error ? error->message : "no answer from the notification service");
  }
  g_variant_unref(result);
  return std::nullopt;
}

}  // namespace nirva::gtk
