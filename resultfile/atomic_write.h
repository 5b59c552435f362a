#pragma once
// Replacing a file so that a failure never leaves it half-written.
#include <string>

namespace carrier {

// Writes the bytes to a new file in the target's folder, flushes it to disk and
// renames it over the target. Returns false, with the target untouched and the
// temporary file removed, when any step fails (errno tells why). An existing target keeps its
// permission bits; a symbolic link is followed; a target that exists but is not
// a regular file (a folder, a device) is refused.
bool WriteFileAtomically(const std::string& path, const std::string& bytes);

}  // namespace carrier
