#pragma once
// Printing the web view: A4 portrait without margins (the page's own print rules place the
// content), and "Print to File" proposing a PDF named after the document's title.

#include <webkit2/webkit2.h>

#include <functional>
#include <optional>
#include <string>

namespace nirva::gtk {

// Gives an operation (the view's own, or a new one) the page setup and the file proposal.
void prepareForDialog(WebKitPrintOperation* operation, WebKitWebView* view);

// Runs the print dialog on a new operation of the view. Only outside the view's "print"
// signal: a new operation started inside it crashes the page's process.
void runPrintDialog(WebKitWebView* view, GtkWindow* parent);

// Writes the view as a PDF at `path` through the "Print to File" printer, with no dialog.
// `done` runs once the file is written, or with an error text.
void printToPdfFile(WebKitWebView* view, const std::string& path,
                    std::function<void(std::optional<std::string> error)> done);

}  // namespace nirva::gtk
