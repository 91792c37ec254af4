// Runs inside the web process. File bytes between page and host do not fit the JSON channel,
// and the app scheme carries them in 8 KB steps (seconds for 50 MB). Instead the host, after its
// file-scope check, hands this extension an open file descriptor under a one-time token; the
// page then reads or writes the bytes here directly, straight into or out of its own buffers.
// Reads go in steps into an array the page made, so that a large file does not freeze the page.
//
// The page sees one object, `__nirvaFileChannel`, with:
//   size(token) → the file's size in bytes; keeps the descriptor
//   readInto(token, target, offset, length) → bytes read (0 at the end of the file) into the
//     Uint8Array `target` at `offset`, from the file at that same offset; keeps the descriptor,
//     so a large file can be read in steps with the page painting in between
//   close(token) → undefined; ends the token
//   write(token, bytes) → undefined; writes all bytes and closes the descriptor
// All throw on an unknown token, a bad argument or an I/O error.

#include <fcntl.h>
#include <gio/gunixfdlist.h>
#include <sys/stat.h>
#include <unistd.h>
#include <webkit2/webkit-web-extension.h>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace {

constexpr const char* kMessageName = "nirva-file";

class FileChannel {
 public:
  ~FileChannel() {
    for (auto& [token, fd] : descriptors_) close(fd);
  }

  void accept(const std::string& token, int fd) {
    if (auto old = descriptors_.find(token); old != descriptors_.end()) close(old->second);
    descriptors_[token] = fd;
  }

  // The descriptor leaves the table: the token is used up.
  int take(const std::string& token) {
    auto node = descriptors_.extract(token);
    return node.empty() ? -1 : node.mapped();
  }

  // The descriptor stays in the table, for a read in steps.
  int find(const std::string& token) const {
    auto it = descriptors_.find(token);
    return it == descriptors_.end() ? -1 : it->second;
  }

 private:
  std::map<std::string, int> descriptors_;
};

JSCValue* fail(JSCContext* context, const std::string& message) {
  // The system's wording follows the locale, which need not be UTF-8.
  std::unique_ptr<char, decltype(&g_free)> valid(g_utf8_make_valid(message.c_str(), -1), g_free);
  jsc_context_throw(context, valid.get());
  return jsc_value_new_undefined(context);
}

std::string osError(const char* what) {
  return std::string("failed to ") + what + " file: " + std::strerror(errno) + " (os error " +
         std::to_string(errno) + ")";
}

JSCValue* sizeOf(const char* token, FileChannel* channel) {
  JSCContext* context = jsc_context_get_current();
  int fd = channel->find(token ? token : "");
  if (fd < 0) return fail(context, "no file was handed over for this call");
  struct stat info {};
  if (fstat(fd, &info) != 0) return fail(context, osError("read"));
  return jsc_value_new_number(context, info.st_size > 0 ? static_cast<double>(info.st_size) : 0);
}

// A whole number in [0, limit], or nullopt.
std::optional<std::size_t> indexIn(JSCValue* value, std::size_t limit) {
  if (!jsc_value_is_number(value)) return std::nullopt;
  double number = jsc_value_to_double(value);
  if (!(number >= 0) || number > static_cast<double>(limit) || number != std::floor(number)) {
    return std::nullopt;
  }
  return static_cast<std::size_t>(number);
}

JSCValue* readInto(const char* token, JSCValue* target, JSCValue* offsetValue,
                   JSCValue* lengthValue, FileChannel* channel) {
  JSCContext* context = jsc_context_get_current();
  int fd = channel->find(token ? token : "");
  if (fd < 0) return fail(context, "no file was handed over for this call");
  if (!jsc_value_is_typed_array(target) ||
      jsc_value_typed_array_get_type(target) != JSC_TYPED_ARRAY_UINT8) {
    return fail(context, "the target must be a Uint8Array");
  }
  gsize size = 0;
  auto* data = static_cast<char*>(jsc_value_typed_array_get_data(target, &size));
  auto offset = indexIn(offsetValue, size);
  auto length = offset ? indexIn(lengthValue, size - *offset) : std::nullopt;
  if (!offset || !length) return fail(context, "the range lies outside the target");
  std::size_t done = 0;
  while (done < *length) {
    ssize_t n =
        pread(fd, data + *offset + done, *length - done, static_cast<off_t>(*offset + done));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return fail(context, osError("read"));
    if (n == 0) break;
    done += static_cast<std::size_t>(n);
  }
  return jsc_value_new_number(context, static_cast<double>(done));
}

JSCValue* closeToken(const char* token, FileChannel* channel) {
  JSCContext* context = jsc_context_get_current();
  int fd = channel->take(token ? token : "");
  if (fd >= 0) close(fd);
  return jsc_value_new_undefined(context);
}

JSCValue* writeWhole(const char* token, JSCValue* bytes, FileChannel* channel) {
  JSCContext* context = jsc_context_get_current();
  int fd = channel->take(token ? token : "");
  if (fd < 0) return fail(context, "no file was handed over for this call");
  gsize length = 0;
  const char* data = nullptr;
  if (jsc_value_is_typed_array(bytes) &&
      jsc_value_typed_array_get_type(bytes) == JSC_TYPED_ARRAY_UINT8) {
    data = static_cast<const char*>(jsc_value_typed_array_get_data(bytes, &length));
  } else if (jsc_value_is_array_buffer(bytes)) {
    data = static_cast<const char*>(jsc_value_array_buffer_get_data(bytes, &length));
  }
  if (!data) {
    close(fd);
    return fail(context, "the bytes must be a Uint8Array or an ArrayBuffer");
  }
  std::size_t written = 0;
  while (written < length) {
    ssize_t n = write(fd, data + written, length - written);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      std::string error = osError("write");
      close(fd);
      return fail(context, error);
    }
    written += static_cast<std::size_t>(n);
  }
  if (close(fd) != 0) return fail(context, osError("close"));
  return jsc_value_new_undefined(context);
}

gboolean onMessage(WebKitWebPage*, WebKitUserMessage* message, gpointer data) {
  if (g_strcmp0(webkit_user_message_get_name(message), kMessageName) != 0) return FALSE;
  GVariant* parameters = webkit_user_message_get_parameters(message);
  GUnixFDList* fds = webkit_user_message_get_fd_list(message);
  if (!parameters || !fds || !g_variant_is_of_type(parameters, G_VARIANT_TYPE("(s)"))) return TRUE;
  const char* token = nullptr;
  g_variant_get(parameters, "(&s)", &token);
  int fd = g_unix_fd_list_get(fds, 0, nullptr);  // our own duplicate
  if (fd >= 0) static_cast<FileChannel*>(data)->accept(token, fd);
  return TRUE;
}

void onPageCreated(WebKitWebExtension*, WebKitWebPage* page, gpointer data) {
  g_signal_connect(page, "user-message-received", G_CALLBACK(onMessage), data);
}

void onWindowObjectCleared(WebKitScriptWorld* world, WebKitWebPage*, WebKitFrame* frame,
                           gpointer data) {
  if (!webkit_frame_is_main_frame(frame)) return;
  JSCContext* context = webkit_frame_get_js_context_for_script_world(frame, world);
  JSCValue* channel = jsc_value_new_object(context, nullptr, nullptr);
  JSCValue* write = jsc_value_new_function(context, "write", G_CALLBACK(writeWhole), data, nullptr,
                                           JSC_TYPE_VALUE, 2, G_TYPE_STRING, JSC_TYPE_VALUE);
  JSCValue* size = jsc_value_new_function(context, "size", G_CALLBACK(sizeOf), data, nullptr,
                                          JSC_TYPE_VALUE, 1, G_TYPE_STRING);
  JSCValue* readPart = jsc_value_new_function(context, "readInto", G_CALLBACK(readInto), data,
                                              nullptr, JSC_TYPE_VALUE, 4, G_TYPE_STRING,
                                              JSC_TYPE_VALUE, JSC_TYPE_VALUE, JSC_TYPE_VALUE);
  JSCValue* end = jsc_value_new_function(context, "close", G_CALLBACK(closeToken), data, nullptr,
                                         JSC_TYPE_VALUE, 1, G_TYPE_STRING);
  jsc_value_object_set_property(channel, "size", size);
  jsc_value_object_set_property(channel, "readInto", readPart);
  jsc_value_object_set_property(channel, "close", end);
  jsc_value_object_set_property(channel, "write", write);
  jsc_context_set_value(context, "__nirvaFileChannel", channel);
  g_object_unref(end);
  g_object_unref(readPart);
  g_object_unref(size);
  g_object_unref(write);
  g_object_unref(channel);
  g_object_unref(context);
}

}  // namespace

extern "C" G_MODULE_EXPORT void webkit_web_extension_initialize(WebKitWebExtension* extension) {
  // One channel for the life of the web process.
  auto channel = std::make_unique<FileChannel>();
  g_signal_connect(extension, "page-created", G_CALLBACK(onPageCreated), channel.get());
  g_signal_connect(webkit_script_world_get_default(), "window-object-cleared",
                   G_CALLBACK(onWindowObjectCleared), channel.release());
}
