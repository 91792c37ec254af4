#pragma once
// Holds the window's redraws while the first page load fetches the entry page and its files.
//
// Until then the view has nothing to show but a blank page, and a redraw then is the view's
// first full one: on X it costs the main thread tens of milliseconds, most of them waiting for
// the display server. The main thread is also the one that serves the page its files, so each
// file waited behind it. The hold ends when that load finishes (or fails), or after
// kLongestHoldMs at most, whichever comes first; the page's first frame comes later.

#include <webkit2/webkit2.h>

#include "gobject_ref.hpp"

namespace nirva::gtk {

class FirstLoadDrawHold {
 public:
  static constexpr guint kLongestHoldMs = 500;

  // `window` is the view's top-level window; the hold starts with the view's first load.
  FirstLoadDrawHold(WebKitWebView* view, GtkWidget* window);
  ~FirstLoadDrawHold();
  FirstLoadDrawHold(const FirstLoadDrawHold&) = delete;
  FirstLoadDrawHold& operator=(const FirstLoadDrawHold&) = delete;

 private:
  static void onLoadChanged(WebKitWebView*, WebKitLoadEvent event, gpointer self);
  static gboolean onTimeUp(gpointer self);

  void hold();
  // Stops listening and lets the window draw again; later calls do nothing.
  void end();

  WebKitWebView* view_;
  GtkWidget* window_;
  gulong loadHandler_ = 0;
  guint timeUp_ = 0;
  GObjectRef<GdkWindow> held_;
};

}  // namespace nirva::gtk
