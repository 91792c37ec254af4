#pragma once
// The name the print dialog proposes for "Print to File", made from the document's title.

#include <string>
#include <string_view>

namespace nirva {

// Used when the title leaves nothing usable.
inline constexpr std::string_view kUntitledPrint = "document";

// Longest base name in bytes: room for ".pdf" within the usual 255-byte name limit.
inline constexpr std::size_t kMaxPrintBaseNameBytes = 200;

// The title as one file name without extension: path separators and control characters
// removed, outer white space and leading dots dropped, ill-formed UTF-8 repaired, cut at a
// letter boundary; `kUntitledPrint` when nothing is left.
std::string printFileBaseName(std::string_view title);

// The base name with the extension of a PDF.
std::string printFileName(std::string_view title);

}  // namespace nirva
