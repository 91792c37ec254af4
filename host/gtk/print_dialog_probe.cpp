/*
 * In test builds, adds a router command that looks for an open GTK print dialog, reports it with
 * its selected printer, and can cancel it; in other builds registration does nothing.
 */
#include "print_dialog_probe.hpp"

#include <gtk/gtk.h>
#include <gtk/gtkunixprint.h>

namespace nirva::gtk {

#ifdef NIRVA_TEST_BUILD
namespace {

GtkPrintUnixDialog* openPrintDialog() {
  GtkPrintUnixDialog* found = nullptr;
  GList* windows = gtk_window_list_toplevels();
  for (GList* w = windows; w && !found; w = w->next) {
    if (GTK_IS_PRINT_UNIX_DIALOG(w->data) && gtk_widget_get_visible(GTK_WIDGET(w->data))) {
      found = GTK_PRINT_UNIX_DIALOG(w->data);
    }
  }
  // Only the list is freed; the windows in it belong to GTK.
  g_list_free(windows);
  return found;
}

}  // namespace

void registerPrintDialogProbe(CommandRouter& router) {
  router.add("test_print_dialog", [](const nlohmann::json& args, Respond respond) {
    GtkPrintUnixDialog* dialog = openPrintDialog();
    // The printer stays null when no dialog is open or none is selected in it.
    nlohmann::json answer = {{"open", dialog != nullptr}, {"printer", nullptr}};
    if (dialog) {
      if (GtkPrinter* printer = gtk_print_unix_dialog_get_selected_printer(dialog)) {
        answer["printer"] = gtk_printer_get_name(printer);
      }
      // The type is tested first because value() throws on anything but an object. The printer's
      // name has been read by now, before the cancel can close the dialog.
      if (args.is_object() && args.value("cancel", false)) {
        gtk_dialog_response(GTK_DIALOG(dialog), GTK_RESPONSE_CANCEL);
      }
    }
    respond(Reply::ok(answer));
  });
}
#else
void registerPrintDialogProbe(CommandRouter&) {}
#endif

}  // namespace nirva::gtk
