#pragma once
// Reading a file the user named, whatever it turns out to be: only a regular
// file is read, never waiting on a FIFO or a device, and nothing larger than a
// limit. Refusals are ResultFileError with the sentence, the file and the cause.
#include <cstdint>
#include <string>

#include "simulation/base/errors.h"

namespace carrier {

// A file that cannot be read, or whose content is not what it should be.
class ResultFileError : public CommandError {
 public:
  using CommandError::CommandError;
};

// `errnum`: the system's reason where it refused the file (EISDIR for a folder), 0 for its content.
[[noreturn]] void RefuseToRead(const std::string& sentence, const std::string& path, const std::string& cause,
                               int errnum = 0);

// Returns the open descriptor, or the whole content. A size refusal names the
// limit as a result file's, or (any other file, and ReadSmallFile) this file's.
int OpenFileToRead(const std::string& path, const std::string& sentence, std::uint64_t maxBytes,
                   bool resultFile = true);
std::string ReadSmallFile(const std::string& path, const std::string& sentence, std::uint64_t maxBytes);

}  // namespace carrier
