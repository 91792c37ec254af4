#include "first_load_draw_hold.hpp"

#include <utility>

namespace nirva::gtk {

FirstLoadDrawHold::FirstLoadDrawHold(WebKitWebView* view, GtkWidget* window)
    : view_(view), window_(window) {
  loadHandler_ = g_signal_connect(view_, "load-changed", G_CALLBACK(&onLoadChanged), this);
  // The window may close, taking the view and its handlers, before the first load ends.
  g_object_add_weak_pointer(G_OBJECT(view_), reinterpret_cast<gpointer*>(&view_));
}

FirstLoadDrawHold::~FirstLoadDrawHold() {
  end();
  if (view_) g_object_remove_weak_pointer(G_OBJECT(view_), reinterpret_cast<gpointer*>(&view_));
}

void FirstLoadDrawHold::onLoadChanged(WebKitWebView*, WebKitLoadEvent event, gpointer self) {
  auto* hold = static_cast<FirstLoadDrawHold*>(self);
  if (event == WEBKIT_LOAD_STARTED) {
    hold->hold();
  } else if (event == WEBKIT_LOAD_FINISHED) {
    // A failed load finishes too.
    hold->end();
  }
}

gboolean FirstLoadDrawHold::onTimeUp(gpointer self) {
  auto* hold = static_cast<FirstLoadDrawHold*>(self);
  hold->timeUp_ = 0;  // this source is already on its way out
  hold->end();
  return G_SOURCE_REMOVE;
}

void FirstLoadDrawHold::hold() {
  // Not yet mapped (or already holding): nothing to hold back.
  GdkWindow* window = gtk_widget_get_window(window_);
  if (held_ || !window) return;
  held_ = GObjectRef<GdkWindow>::share(window);
  gdk_window_freeze_updates(window);
  timeUp_ = g_timeout_add(kLongestHoldMs, &onTimeUp, this);
}

void FirstLoadDrawHold::end() {
  const gulong handler = std::exchange(loadHandler_, 0ul);
  if (handler != 0 && view_ && g_signal_handler_is_connected(view_, handler)) {
    g_signal_handler_disconnect(view_, handler);
  }
  if (timeUp_ != 0) g_source_remove(std::exchange(timeUp_, 0u));
  if (!held_) return;
  // What was invalidated meanwhile is drawn in the next frame.
  if (!gdk_window_is_destroyed(held_.get())) gdk_window_thaw_updates(held_.get());
  held_.reset();
}

}  // namespace nirva::gtk
