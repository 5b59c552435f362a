#pragma once
// Replacing a file so that a failure never leaves it half-written.
#include <string>

#include "resultfile/file_faults.h"

namespace carrier {

// Writes the bytes to a new file in the target's folder, flushes it to disk and
// renames it over the target. Where the folder takes no new file, nothing is
// written, even where the target itself could be (fault names the folder): a
// rewrite in place cut off part-way could pass as whole. Returns false, with the target untouched and no
// temporary file left, when any step fails; errno and the fault (when given) say
// why. An existing target keeps its permission bits; a symbolic link is
// followed; a target whose mode bits grant no write permission (for anyone,
// root included), or that is not a regular file, is refused.
bool WriteFileAtomically(const std::string& path, const std::string& bytes, FileFault* fault = nullptr);

}  // namespace carrier
