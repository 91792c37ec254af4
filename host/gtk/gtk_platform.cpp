/*
 * Carries out the shell's requests with GTK, GIO and WebKit: dialogs, notifications, opening
 * addresses, printing, model requests and passing files to the page. The choosers and the message
 * dialog return at once and deliver their answer later through a callback, whose storage belongs
 * to the dialog's signal handler. Printing is likewise put off to the main loop through a
 * heap-allocated job. Notifications, opening an address and handing over a file give their result
 * directly, as an error text or a value.
 */
#include "gtk_platform.hpp"

#include <gio/gunixfdlist.h>
#include <unistd.h>

#include <array>
#include <filesystem>
#include <memory>
#include <random>
#include <utility>

#include "desktop_notifications.hpp"
#include "gobject_ref.hpp"
#include "page_printing.hpp"

namespace nirva::gtk {
namespace {

// "pdf" → "*.[pP][dD][fF]": GTK 3 file patterns are case-sensitive.
std::string caseFreePattern(const std::string& extension) {
  std::string pattern = "*.";
  for (char c : extension) {
    const char lower = g_ascii_tolower(c);
    const char upper = g_ascii_toupper(c);
    // Characters without case, such as digits, go in as they are: "mp3" becomes "*.[mM][pP]3".
    if (lower == upper) {
      pattern += c;
    } else {
      pattern += std::string("[") + lower + upper + "]";
    }
  }
  return pattern;
}

void addFilters(GtkFileChooser* chooser, const std::vector<FileFilter>& filters) {
  for (const auto& f : filters) {
    GtkFileFilter* filter = gtk_file_filter_new();
    gtk_file_filter_set_name(filter, f.name.c_str());
    for (const auto& ext : f.extensions) {
      // A lone "*" must bypass the helper, which would make it "*.*" and so leave out files
      // without a dot in their name.
      gtk_file_filter_add_pattern(filter, ext == "*" ? "*" : caseFreePattern(ext).c_str());
    }
    gtk_file_chooser_add_filter(chooser, filter);  // takes the floating reference
  }
}

// An open chooser and what to do with its answer. The chooser's reference is dropped after the
// answer, which finalises it and with it this record.
struct PendingChooser {
  GObjectRef<GtkFileChooserNative> dialog;
  std::function<void(GtkFileChooser*, gint)> onResponse;
};

// Shows the chooser and later passes done whatever read makes of the response. The record owns the
// dialog and the dialog's handler owns the record, a cycle that keeps both alive while the chooser
// is open and that the response handler breaks by dropping the reference.
template <typename Answer>
void runChooser(GtkFileChooserNative* dialog, std::function<void(Answer)> done,
                Answer (*read)(GtkFileChooser*, gint response)) {
  auto pending = std::make_unique<PendingChooser>(PendingChooser{
      GObjectRef<GtkFileChooserNative>(dialog),
      [done = std::move(done), read](GtkFileChooser* c, gint r) { done(read(c, r)); }});
  g_signal_connect_data(
      dialog, "response", G_CALLBACK(+[](GtkNativeDialog* d, gint response, gpointer data) {
        auto* p = static_cast<PendingChooser*>(data);
        // Emptying the stored callback first means a repeated response does nothing. The signal
        // emission holds its own reference to the dialog, so the reset below does not free p while
        // this handler still runs.
        auto onResponse = std::exchange(p->onResponse, nullptr);
        if (onResponse) onResponse(GTK_FILE_CHOOSER(d), response);
        p->dialog.reset();
      }),
      pending.release(),
      +[](gpointer data, GClosure*) {
        // The temporary deletes the record at the end of this statement. GLib calls this when the
        // handler's closure is finalised, so the record has no other owner to free it.
        std::unique_ptr<PendingChooser>(static_cast<PendingChooser*>(data));
      },
      G_CONNECT_DEFAULT);
  gtk_native_dialog_show(GTK_NATIVE_DIALOG(dialog));
}

// Anything but acceptance yields an empty list. GTK hands over both the list and its strings, so
// each string is freed after copying and the list itself last.
std::vector<std::string> chosenFiles(GtkFileChooser* chooser, gint response) {
  std::vector<std::string> paths;
  if (response != GTK_RESPONSE_ACCEPT) return paths;
  GSList* files = gtk_file_chooser_get_filenames(chooser);
  for (GSList* f = files; f; f = f->next) {
    paths.emplace_back(static_cast<char*>(f->data));
    g_free(f->data);
  }
  g_slist_free(files);
  return paths;
}

// Empty when the user cancels, and also when the accepted choice has no local file name.
std::optional<std::string> chosenFile(GtkFileChooser* chooser, gint response) {
  if (response != GTK_RESPONSE_ACCEPT) return std::nullopt;
  std::unique_ptr<char, GFreeDeleter> name(gtk_file_chooser_get_filename(chooser));
  if (!name) return std::nullopt;
  return std::string(name.get());
}

GtkMessageType messageType(MessageKind kind) {
  switch (kind) {
    case MessageKind::Warning:
      return GTK_MESSAGE_WARNING;
    case MessageKind::Error:
      return GTK_MESSAGE_ERROR;
    case MessageKind::Info:
      break;
  }
  // Info leaves the switch to end here, and so would a value outside the enumeration.
  return GTK_MESSAGE_INFO;
}

}  // namespace

void GtkPlatform::showOpenDialog(const OpenDialogOptions& options,
                                 std::function<void(std::vector<std::string>)> done) {
  GtkFileChooserNative* dialog = gtk_file_chooser_native_new(
      options.title.c_str(), window_, GTK_FILE_CHOOSER_ACTION_OPEN, nullptr, nullptr);
  gtk_file_chooser_set_select_multiple(GTK_FILE_CHOOSER(dialog), options.multiple);
  // The answer is read as file names, so the chooser is limited to files that have a local path.
  gtk_file_chooser_set_local_only(GTK_FILE_CHOOSER(dialog), TRUE);
  addFilters(GTK_FILE_CHOOSER(dialog), options.filters);
  runChooser<std::vector<std::string>>(dialog, std::move(done), &chosenFiles);
}

void GtkPlatform::showSaveDialog(const SaveDialogOptions& options,
                                 std::function<void(std::optional<std::string>)> done) {
  GtkFileChooserNative* dialog = gtk_file_chooser_native_new(
      options.title.c_str(), window_, GTK_FILE_CHOOSER_ACTION_SAVE, nullptr, nullptr);
  auto* chooser = GTK_FILE_CHOOSER(dialog);
  gtk_file_chooser_set_do_overwrite_confirmation(chooser, TRUE);
  gtk_file_chooser_set_local_only(chooser, TRUE);
  // The proposal may hold a folder, a name or both. "/home/a/cv.pdf" opens /home/a with cv.pdf
  // filled in, "/home/a/" sets just the folder, and "docs/cv.pdf" sets just the name because a
  // relative folder is ignored.
  std::filesystem::path proposed(options.defaultPath);
  if (proposed.has_parent_path() && proposed.is_absolute()) {
    gtk_file_chooser_set_current_folder(chooser, proposed.parent_path().c_str());
  }
  if (proposed.has_filename()) {
    gtk_file_chooser_set_current_name(chooser, proposed.filename().c_str());
  }
  addFilters(chooser, options.filters);
  runChooser<std::optional<std::string>>(dialog, std::move(done), &chosenFile);
}

void GtkPlatform::showMessageDialog(const MessageDialogOptions& options,
                                    std::function<void(bool okPressed)> done) {
  // The message goes in through "%s" so that a percent sign in it is shown as text and not read as
  // a format.
  GtkWidget* dialog = gtk_message_dialog_new(
      window_, static_cast<GtkDialogFlags>(GTK_DIALOG_MODAL | GTK_DIALOG_DESTROY_WITH_PARENT),
      messageType(options.kind), GTK_BUTTONS_NONE, "%s", options.message.c_str());
  if (!options.title.empty()) gtk_window_set_title(GTK_WINDOW(dialog), options.title.c_str());
  if (options.cancelLabel) {
    gtk_dialog_add_button(GTK_DIALOG(dialog), options.cancelLabel->c_str(), GTK_RESPONSE_CANCEL);
  }
  gtk_dialog_add_button(GTK_DIALOG(dialog), options.okLabel.c_str(), GTK_RESPONSE_OK);
  // Cancel can be the default only if its button was added; without a label the choice falls back
  // to OK.
  gtk_dialog_set_default_response(GTK_DIALOG(dialog), options.cancelIsDefault && options.cancelLabel
                                                          ? GTK_RESPONSE_CANCEL
                                                          : GTK_RESPONSE_OK);
  using Done = std::function<void(bool)>;
  g_signal_connect_data(
      dialog, "response", G_CALLBACK(+[](GtkDialog* d, gint response, gpointer data) {
        auto& callback = *static_cast<Done*>(data);
        // Taken out before the dialog is destroyed, so the dialog is already gone when the
        // callback runs and a second response finds nothing to call. Closing the dialog by other
        // means than OK, such as Escape, reports false.
        auto finish = std::exchange(callback, nullptr);
        gtk_widget_destroy(GTK_WIDGET(d));
        if (finish) finish(response == GTK_RESPONSE_OK);
      }),
      std::make_unique<Done>(std::move(done)).release(),
      +[](gpointer data, GClosure*) { std::unique_ptr<Done>(static_cast<Done*>(data)); },
      G_CONNECT_DEFAULT);
  gtk_widget_show(dialog);
}

bool GtkPlatform::notificationsAvailable() { return notificationServiceAvailable(); }

std::optional<std::string> GtkPlatform::sendNotification(const std::string& title,
                                                         const std::string& body) {
  return sendDesktopNotification(title, body);
}

std::optional<std::string> GtkPlatform::openInBrowser(const std::string& url) {
#ifdef NIRVA_TEST_BUILD
  // Tests record what would open instead of starting a browser.
  if (const char* log = g_getenv("NIRVA_TEST_OPENED_URLS")) {
    std::unique_ptr<FILE, int (*)(FILE*)> f(std::fopen(log, "a"), &std::fclose);
    if (!f) return std::string("cannot record opened url in ") + log;
    std::fprintf(f.get(), "%s\n", url.c_str());
    return std::nullopt;
  }
#endif
  GError* raw = nullptr;
  // Success means that the default application was launched, not that it has shown the address.
  if (g_app_info_launch_default_for_uri(url.c_str(), nullptr, &raw)) return std::nullopt;
  std::unique_ptr<GError, GErrorDeleter> error(raw);
  return std::string("failed to open url: ") + (error ? error->message : "unknown error");
}

void GtkPlatform::printPage(const std::optional<std::string>& toFile,
                            std::function<void(std::optional<std::string>)> done) {
  // Outside the view's "print" signal a new operation is safe; start it once the bridge call
  // has returned to the main loop, since the dialog is modal.
  struct Job {
    // The job keeps its own copy of toFile, because the caller's reference may be gone by the time
    // the idle callback runs. The view and window are borrowed pointers and must still exist then.
    WebKitWebView* view;
    GtkWindow* window;
    std::optional<std::string> toFile;
    std::function<void(std::optional<std::string>)> done;
  };
  g_idle_add_full(
      G_PRIORITY_DEFAULT_IDLE,
      +[](gpointer data) -> gboolean {
        auto* job = static_cast<Job*>(data);
        // With a file, the printing function takes over the callback and with it the duty to
        // report. With the dialog, done gets an empty result whatever the user chose there.
        if (job->toFile) {
          printToPdfFile(job->view, *job->toFile, std::move(job->done));
        } else {
          runPrintDialog(job->view, job->window);
          job->done(std::nullopt);
        }
        // Removing the source makes GLib run the destroy function below, which frees the job.
        return G_SOURCE_REMOVE;
      },
      std::make_unique<Job>(Job{view_, window_, toFile, std::move(done)}).release(),
      +[](gpointer data) { std::unique_ptr<Job>(static_cast<Job*>(data)); });
}

void GtkPlatform::sendModelRequest(const ModelRequest& request,
                                   std::function<void(Result<ModelReply>)> done) {
  models_.send(request, std::move(done));
}

// Takes ownership of fd and closes it whether or not the hand-over succeeds, so the caller must
// not use it afterwards. The page gets the descriptor in a message labelled with the token, and
// the returned token is what ties the reply to it.
Result<std::string> GtkPlatform::handOverFile(int fd) {
  // Unguessable, so that nothing but the call that asked for it can use the descriptor.
  std::random_device random;
  std::string token;
  for (int i = 0; i < 4; ++i) {
    // Eight hex digits and the terminator. Zero padding keeps each part at full width, 255 giving
    // "000000ff", so the token has 32 characters.
    std::array<char, 9> chunk{};
    std::snprintf(chunk.data(), chunk.size(), "%08x", random());
    token += chunk.data();
  }
  GError* raw = nullptr;
  GObjectRef<GUnixFDList> fds(g_unix_fd_list_new());
  bool added = g_unix_fd_list_append(fds.get(), fd, &raw) >= 0;  // appends a duplicate
  close(fd);
  std::unique_ptr<GError, GErrorDeleter> error(raw);
  if (!added) return Failure{std::string("cannot pass the file: ") + error->message};
  // Sent on the same connection as the bridge reply, so it arrives before the page asks.
  WebKitUserMessage* message = webkit_user_message_new_with_fd_list(
      "nirva-file", g_variant_new("(s)", token.c_str()), fds.get());
  // No callback is given, so a failed delivery goes unreported here and the token is returned all
  // the same.
  webkit_web_view_send_message_to_page(view_, message, nullptr, nullptr, nullptr);
  return token;
}

}  // namespace nirva::gtk
