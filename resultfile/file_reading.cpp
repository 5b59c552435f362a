#include "resultfile/file_reading.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "resultfile/file_faults.h"
#include "simulation/base/user_text.h"

namespace carrier {

void RefuseToRead(const std::string& sentence, const std::string& path, const std::string& cause, int errnum) {
  ResultFileError error(sentence);
  error.AddDetail(detail_labels::kFile, path);
  error.AddDetail(detail_labels::kCause, cause);
  if (errnum != 0) error.SetSystemError(errnum, path);
  throw error;
}

namespace {
// A folder is what EISDIR names; a FIFO or a device has no errno of its own.
int ErrnoOfKind(mode_t mode) { return S_ISDIR(mode) ? EISDIR : 0; }
}  // namespace

int OpenFileToRead(const std::string& path, const std::string& sentence, std::uint64_t maxBytes, bool resultFile) {
  // Without O_NONBLOCK, opening a FIFO waits for a writer for ever. What the
  // descriptor is decides, not a look at the name before: no race with a rename.
  int fd;
  do {
    fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) {
    const int cause = errno;
    // A socket cannot be opened at all (ENXIO); say what it is all the same.
    struct stat st;
    if (cause == ENXIO && ::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
      FileFault fault{FileFault::Kind::NotRegular};
      fault.mode = st.st_mode;
      RefuseToRead(sentence, path, CauseOf(fault, FileAccess::Read), ErrnoOfKind(st.st_mode));
    }
    RefuseToRead(sentence, path, CauseOfErrno(cause, FileAccess::Read), cause);
  }
  struct stat st;
  std::string cause;
  int errnum = 0;
  if (::fstat(fd, &st) != 0) {
    errnum = errno;
    cause = CauseOfErrno(errnum, FileAccess::Read);
  } else if (!S_ISREG(st.st_mode)) {
    FileFault fault{FileFault::Kind::NotRegular};
    fault.mode = st.st_mode;
    cause = CauseOf(fault, FileAccess::Read);
    errnum = ErrnoOfKind(st.st_mode);
  } else if (static_cast<std::uint64_t>(st.st_size) > maxBytes) {
    FileFault fault{FileFault::Kind::TooLarge};
    fault.size = static_cast<std::uint64_t>(st.st_size);
    fault.limit = maxBytes;
    if (!resultFile) fault.limitOf = UserTextSource("carrier", "このファイル");
    cause = CauseOf(fault, FileAccess::Read);
  }
  if (!cause.empty()) {
    ::close(fd);
    RefuseToRead(sentence, path, cause, errnum);
  }
  return fd;
}

std::string ReadSmallFile(const std::string& path, const std::string& sentence, std::uint64_t maxBytes) {
  const int fd = OpenFileToRead(path, sentence, maxBytes, false);
  std::string bytes;
  char buffer[1 << 14];
  for (;;) {
    ssize_t n;
    do {
      n = ::read(fd, buffer, sizeof buffer);
    } while (n < 0 && errno == EINTR);
    if (n < 0) {
      const int cause = errno;
      ::close(fd);
      RefuseToRead(sentence, path, CauseOfErrno(cause, FileAccess::Read), cause);
    }
    if (n == 0) break;
    bytes.append(buffer, static_cast<std::size_t>(n));
    if (bytes.size() > maxBytes) {
      ::close(fd);
      FileFault fault{FileFault::Kind::TooLarge};
      fault.size = bytes.size();
      fault.limit = maxBytes;
      fault.limitOf = UserTextSource("carrier", "このファイル");
      RefuseToRead(sentence, path, CauseOf(fault, FileAccess::Read));
    }
  }
  ::close(fd);
  return bytes;
}

}  // namespace carrier
