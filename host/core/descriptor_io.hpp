#pragma once
// Writing through a POSIX file descriptor the way a durable save needs it. Both answer 0 or
// the errno of the failure.

#include <string_view>

namespace nirva {

// Writes every byte, going on after short writes and interruptions.
int writeAll(int fd, std::string_view bytes);

// Pushes the file's data (or a folder's entries) to the storage device itself.
int flushToDevice(int fd);

}  // namespace nirva
