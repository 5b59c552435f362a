#include "resultfile/atomic_write.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <random>
#include <string>

namespace carrier {

namespace {

std::string FolderOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string NameOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string JoinPath(std::string folder, const std::string& name) {
  if (folder.empty() || folder.back() != '/') folder += '/';
  folder += name;
  return folder;
}

// Follows a symbolic link so that the file it names is replaced, not the link;
// one that names no file yet is followed too, as editors do, so that the file is
// made where the link points and the link stays.
std::string ResolveTarget(const std::string& path) {
  std::string at = path;
  for (int depth = 0; depth < 40; ++depth) {
    struct stat st;
    if (::lstat(at.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return at;
    char resolved[PATH_MAX];
    if (::realpath(at.c_str(), resolved) != nullptr) return resolved;
    char link[PATH_MAX];
    const ssize_t n = ::readlink(at.c_str(), link, sizeof link - 1);
    if (n <= 0) return at;
    const std::string named(link, static_cast<std::size_t>(n));
    at = named[0] == '/' ? named : JoinPath(FolderOf(at), named);
  }
  return at;
}

// Our temporary files, ".NAME.tmp-PID-N", that a killed write left behind: those
// whose process no longer runs are removed from the folder written to.
void RemoveStaleTemporaries(const std::string& folder) {
  DIR* dir = ::opendir(folder.c_str());
  if (dir == nullptr) return;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string name = entry->d_name;
    const std::size_t mark = name.rfind(".tmp-");
    if (name.size() < 2 || name[0] != '.' || mark == std::string::npos) continue;
    const std::string rest = name.substr(mark + 5);
    const std::size_t dash = rest.find('-');
    if (dash == std::string::npos || dash == 0 || dash + 1 == rest.size() ||
        rest.find_first_not_of("0123456789-") != std::string::npos || rest.find('-', dash + 1) != std::string::npos)
      continue;
    const long pid = std::strtol(rest.substr(0, dash).c_str(), nullptr, 10);
    // Only where no such process runs (not where it runs under another user).
    if (pid <= 0 || pid > INT_MAX || ::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH) continue;
    const std::string path = JoinPath(folder, name);
    struct stat st;
    if (::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::getuid()) ::unlink(path.c_str());
  }
  ::closedir(dir);
}

// Creates a fresh file next to the target; the process umask applies as it would
// to the target itself.
int CreateTemporary(const std::string& target, std::string& tempPath) {
  // Keep the name well within the file system's limit however long the target's is.
  const std::string stem = FolderOf(target) + "/." + NameOf(target).substr(0, 64) + ".tmp-";
  std::random_device seed;
  std::mt19937 random(seed());
  for (int attempt = 0; attempt < 100; ++attempt) {
    tempPath = stem + std::to_string(::getpid()) + "-" + std::to_string(random() % 1000000);
    int fd;
    do {
      fd = ::open(tempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    } while (fd < 0 && errno == EINTR);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

bool WriteAll(int fd, const std::string& bytes) {
  const char* p = bytes.data();
  std::size_t left = bytes.size();
  while (left > 0) {
    const ssize_t n = ::write(fd, p, left);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    p += n;
    left -= static_cast<std::size_t>(n);
  }
  return true;
}

// Makes the rename itself durable; the file is already in place if this fails.
void SyncFolder(const std::string& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

bool Fail(FileFault* fault, FileFault found, int errnum) {
  found.errnum = errnum;
  if (fault != nullptr) *fault = found;
  errno = errnum;
  return false;
}

bool FailWithErrno(FileFault* fault, int errnum) {
  FileFault found;
  found.errnum = errnum;
  return Fail(fault, found, errnum);
}

}  // namespace

bool WriteFileAtomically(const std::string& path, const std::string& bytes, FileFault* fault) {
  const std::string target = ResolveTarget(path);
  struct stat existing;
  const bool exists = ::stat(target.c_str(), &existing) == 0;
  if (exists && S_ISDIR(existing.st_mode)) return FailWithErrno(fault, EISDIR);
  if (exists && !S_ISREG(existing.st_mode)) {
    FileFault found;
    found.kind = FileFault::Kind::NotRegular;
    found.mode = existing.st_mode;
    return Fail(fault, found, EINVAL);
  }
  // The mode bits decide, so that a protected file stays protected for root too.
  if (exists && (existing.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) {
    FileFault found;
    found.kind = FileFault::Kind::WriteProtected;
    return Fail(fault, found, EACCES);
  }

  std::string tempPath;
  RemoveStaleTemporaries(FolderOf(target));
  const int fd = CreateTemporary(target, tempPath);
  if (fd < 0) {
    const int cause = errno;
    // A rewrite in place could be cut off part-way and leave a file that reads
    // as whole; the file is left as it is, and the folder named.
    if (cause == EACCES || cause == EPERM) {
      FileFault found;
      found.kind = FileFault::Kind::FolderNotWritable;
      char absolute[PATH_MAX];
      found.folder = ::realpath(FolderOf(target).c_str(), absolute) != nullptr ? absolute : FolderOf(target);
      return Fail(fault, found, cause);
    }
    return FailWithErrno(fault, cause);
  }
  bool ok = (!exists || ::fchmod(fd, existing.st_mode & 07777) == 0) && WriteAll(fd, bytes) && ::fsync(fd) == 0;
  ok = (::close(fd) == 0) && ok;
  ok = ok && ::rename(tempPath.c_str(), target.c_str()) == 0;
  if (!ok) {
    const int cause = errno;
    ::unlink(tempPath.c_str());
    return FailWithErrno(fault, cause);
  }
  SyncFolder(FolderOf(target));
  return true;
}

}  // namespace carrier
