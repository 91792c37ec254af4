/*
 * Prepares WebKit print operations with A4 settings and GTK's file printer, then runs them with a
 * dialog or straight to a PDF. The dialog path proposes a file name from the page's title, which
 * the user can change; the direct path uses the caller's path and reports back through `done`.
 * Both share pdfSettings and a4Portrait, so their output has the same format. A direct job
 * outlives the function that starts it, and its FileJob is freed when WebKit emits "finished".
 */
#include "page_printing.hpp"

#include <memory>
#include <utility>

#include "gobject_ref.hpp"
#include "print_file_name.hpp"

namespace nirva::gtk {
namespace {

// GTK names its file printer in the user's language ("طباعة إلى ملف" in Arabic), and a
// printer is chosen by that name.
const char* filePrinter() { return g_dgettext("gtk30", "Print to File"); }

GObjectRef<GtkPageSetup> a4Portrait() {
  GObjectRef<GtkPageSetup> setup(gtk_page_setup_new());
  GtkPaperSize* a4 = gtk_paper_size_new(GTK_PAPER_NAME_A4);
  gtk_page_setup_set_paper_size(setup.get(), a4);
  // The page setup keeps its own copy of the paper size, so this one is freed here.
  gtk_paper_size_free(a4);
  gtk_page_setup_set_orientation(setup.get(), GTK_PAGE_ORIENTATION_PORTRAIT);
  for (auto setMargin : {gtk_page_setup_set_top_margin, gtk_page_setup_set_bottom_margin,
                         gtk_page_setup_set_left_margin, gtk_page_setup_set_right_margin}) {
    setMargin(setup.get(), 0, GTK_UNIT_MM);
  }
  return setup;
}

// Where GTK's own file printer puts its proposal: the user's Documents, else the current folder.
std::string proposalFolder() {
  // GLib owns this string, so it is copied and not freed, unlike the current folder below.
  if (const char* documents = g_get_user_special_dir(G_USER_DIRECTORY_DOCUMENTS)) {
    return documents;
  }
  std::unique_ptr<char, GFreeDeleter> current(g_get_current_dir());
  return current.get();
}

std::optional<std::string> fileUri(const std::string& path) {
  std::unique_ptr<char, GFreeDeleter> uri(g_filename_to_uri(path.c_str(), nullptr, nullptr));
  if (!uri) return std::nullopt;
  return std::string(uri.get());
}

GObjectRef<GtkPrintSettings> pdfSettings(const std::string& path) {
  GObjectRef<GtkPrintSettings> settings(gtk_print_settings_new());
  gtk_print_settings_set(settings.get(), GTK_PRINT_SETTINGS_OUTPUT_FILE_FORMAT, "pdf");
  gtk_print_settings_set_orientation(settings.get(), GTK_PAGE_ORIENTATION_PORTRAIT);
  GtkPaperSize* a4 = gtk_paper_size_new(GTK_PAPER_NAME_A4);
  gtk_print_settings_set_paper_size(settings.get(), a4);
  gtk_paper_size_free(a4);
  // A path that has no URI leaves the output unset; printToPdfFile rejects such a path before it
  // gets here.
  if (auto uri = fileUri(path)) {
    gtk_print_settings_set(settings.get(), GTK_PRINT_SETTINGS_OUTPUT_URI, uri->c_str());
  }
  return settings;
}

// Keeps the operation and the caller's answer until WebKit reports the end of the job.
struct FileJob {
  GObjectRef<WebKitPrintOperation> operation;
  std::function<void(std::optional<std::string>)> done;
  // Filled in by "failed" and passed on by "finished"; still empty at the end when the job
  // succeeded.
  std::optional<std::string> error;
};

}  // namespace

void prepareForDialog(WebKitPrintOperation* operation, WebKitWebView* view) {
  const char* title = webkit_web_view_get_title(view);
  const std::string baseName = printFileBaseName(title ? title : "");
  // An untitled page passes an empty title, and the naming functions then decide what to propose.
  std::unique_ptr<char, GFreeDeleter> path(g_build_filename(
      proposalFolder().c_str(), printFileName(title ? title : "").c_str(), nullptr));
  GObjectRef<GtkPrintSettings> settings = pdfSettings(path.get());
  gtk_print_settings_set(settings.get(), GTK_PRINT_SETTINGS_OUTPUT_BASENAME, baseName.c_str());
  // Chosen at once, so that the dialog's Print button is ready for the proposed PDF.
  gtk_print_settings_set_printer(settings.get(), filePrinter());
  webkit_print_operation_set_print_settings(operation, settings.get());
  webkit_print_operation_set_page_setup(operation, a4Portrait().get());
}

// Returns only once the user has answered the dialog.
void runPrintDialog(WebKitWebView* view, GtkWindow* parent) {
  GObjectRef<WebKitPrintOperation> operation(webkit_print_operation_new(view));
  prepareForDialog(operation.get(), view);
  webkit_print_operation_run_dialog(operation.get(), parent);
}

void printToPdfFile(WebKitWebView* view, const std::string& path,
                    std::function<void(std::optional<std::string> error)> done) {
  // Tested before anything is allocated. In this case `done` runs before the function returns,
  // whereas otherwise it runs from a signal.
  if (!fileUri(path)) return done("cannot print to " + path + ": not an absolute file path");
  auto job = std::make_unique<FileJob>();
  job->operation = GObjectRef<WebKitPrintOperation>(webkit_print_operation_new(view));
  job->done = std::move(done);
  WebKitPrintOperation* operation = job->operation.get();
  GObjectRef<GtkPrintSettings> settings = pdfSettings(path);
  gtk_print_settings_set_printer(settings.get(), filePrinter());
  webkit_print_operation_set_print_settings(operation, settings.get());
  webkit_print_operation_set_page_setup(operation, a4Portrait().get());

  // This handler only borrows the job. WebKit emits "finished" after "failed" as well, so the
  // error is stored here and the answer is given once, there.
  g_signal_connect(operation, "failed",
                   G_CALLBACK(+[](WebKitPrintOperation*, GError* error, gpointer data) {
                     static_cast<FileJob*>(data)->error =
                         std::string("printing failed: ") + (error ? error->message : "unknown");
                   }),
                   job.get());
  g_signal_connect(operation, "finished", G_CALLBACK(+[](WebKitPrintOperation* op, gpointer data) {
                     // Takes over the ownership released at the connect call, so the job and its
                     // reference to the operation go when this handler ends.
                     std::unique_ptr<FileJob> finished(static_cast<FileJob*>(data));
                     // Both handlers hold the job's address and must be gone before it is freed.
                     g_signal_handlers_disconnect_by_data(op, data);
                     finished->done(std::move(finished->error));
                   }),
                   job.release());
  // Started last, so that neither signal can be missed. The job was released above, which is why
  // the raw pointer is used.
  webkit_print_operation_print(operation);
}

}  // namespace nirva::gtk
