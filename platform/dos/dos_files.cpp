#include "platform/dos/dos_files.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>

#include "platform/dos/file_redirect.h"

namespace {

uint16_t ioResult = 0;
std::string failedFileName;  // the file of the operation that set ioResult
IoFailure reportedFailure;

struct ErrorMapping {
  int hostError;
  uint16_t code;
};

// Host error numbers and the DOS codes they stand for. Errors of reading and
// writing that are not listed become the disk read or write error.
constexpr std::array<ErrorMapping, 18> kErrorTable = {{
    {ENOENT, kIoFileNotFound},
    {ENOTDIR, kIoPathNotFound},
    {ENAMETOOLONG, kIoPathNotFound},
    {ELOOP, kIoPathNotFound},
    {EMFILE, kIoTooManyOpenFiles},
    {ENFILE, kIoTooManyOpenFiles},
    {EACCES, kIoAccessDenied},
    {EPERM, kIoAccessDenied},
    {EISDIR, kIoAccessDenied},
    {ETXTBSY, kIoAccessDenied},
    {EBUSY, kIoAccessDenied},
    {EAGAIN, kIoAccessDenied},
    {ENXIO, kIoAccessDenied},  // a FIFO without a reader, a socket, a missing device
    {EBADF, kIoInvalidHandle},
    {EROFS, kIoDiskWriteProtected},
    {ENOSPC, kIoDiskWriteError},
    {EFBIG, kIoDiskWriteError},
    {EDQUOT, kIoDiskWriteError},
}};

// The first failure counts until LastIoError reads it.
void Record(uint16_t code, std::string_view fileName) {
  if (ioResult != 0) return;
  ioResult = code;
  failedFileName = fileName;
}

void Fail(int hostError, IoOperation operation, std::string_view fileName) {
  Record(IoResultOf(hostError, operation), fileName);
}

std::string NameOf(std::string_view name) { return std::string(name); }

// DOS tells a missing directory on the way (path not found) from a missing
// file (file not found).
void FailOpen(int hostError, std::string_view name) {
  if (hostError == ENOENT) {
    const size_t slash = name.rfind('/');
    struct stat info {};
    if (slash != std::string_view::npos && slash > 0 &&
        stat(NameOf(name.substr(0, slash)).c_str(), &info) != 0) {
      hostError = ENOTDIR;
    }
  }
  Fail(hostError, IoOperation::Open, name);
}

bool WriteAll(int fd, const uint8_t* data, size_t size) {
  while (size > 0) {
    const ssize_t written = write(fd, data, size);
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += written;
    size -= size_t(written);
  }
  return true;
}

// One block holds every key that a key script can give, the only file read.
constexpr size_t kReadAheadBytes = 256;

bool FillBuffer(TextFile& file) {
  if (file.position < file.buffer.size() || file.endOfData) return file.position < file.buffer.size();
  file.buffer.resize(kReadAheadBytes);
  file.position = 0;
  for (;;) {
    const ssize_t got = read(file.fd, file.buffer.data(), file.buffer.size());
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      Fail(errno, IoOperation::Read, file.name);
      file.buffer.clear();
      file.endOfData = true;
      return false;
    }
    file.buffer.resize(size_t(got));
    if (got == 0) file.endOfData = true;
    return got > 0;
  }
}

// Opens without waiting (a FIFO or a device could block) and never makes a
// terminal the controlling one.
constexpr int kOpenFlags = O_NONBLOCK | O_NOCTTY | O_CLOEXEC;

bool AllWriteBitsClear(const struct stat& info) {
  return (info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
}

// Closes fd and leaves error in errno; returns -1.
int Refuse(int fd, int error) {
  close(fd);
  errno = error;
  return -1;
}

// A file open for writing is locked, as DOS file sharing denied a second
// writer: held by another open, here or in another run, it is refused.
// Where the file system keeps no locks the file goes unguarded.
int LockForWriting(int fd) {
  if (flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK) return Refuse(fd, EACCES);
  return fd;
}

// An existing entry opened for writing and emptied: only the directory's own
// entry (never through a link, and not one of several names of a file, which
// would overwrite the file elsewhere), only a regular file, not one whose
// write bits are all clear, which is read-only for every user, and not one
// another writer holds (it is refused before it is emptied). Returns -1 with
// errno set otherwise.
int OpenExistingForWrite(const std::string& path) {
  const int fd = open(path.c_str(), O_WRONLY | O_NOFOLLOW | kOpenFlags);
  if (fd < 0) {
    struct stat entry {};
    if (errno == ELOOP && lstat(path.c_str(), &entry) == 0 && S_ISLNK(entry.st_mode)) errno = EACCES;
    return -1;
  }
  struct stat info {};
  if (fstat(fd, &info) != 0) return Refuse(fd, errno);
  if (!S_ISREG(info.st_mode) || info.st_nlink > 1 || AllWriteBitsClear(info)) return Refuse(fd, EACCES);
  if (LockForWriting(fd) < 0) return -1;
  if (ftruncate(fd, 0) != 0) return Refuse(fd, errno);
  return fd;
}

// The file written is still the directory's entry of its name. Deleted,
// replaced or moved away, it would take the lines where nobody finds them.
// (A link count of 0 tells a deletion also where inode numbers are reused.)
bool KeepsItsName(const TextFile& file) {
  struct stat opened {}, entry {};
  if (fstat(file.fd, &opened) != 0 || opened.st_nlink == 0) return false;
  return fstatat(AT_FDCWD, file.name.c_str(), &entry, AT_SYMLINK_NOFOLLOW) == 0 &&
         entry.st_dev == opened.st_dev && entry.st_ino == opened.st_ino;
}

// A file made new at path, locked; -1 with errno set where it cannot be,
// EEXIST where the path is taken.
int CreateNew(const std::string& path) {
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | kOpenFlags, 0666);
  return fd < 0 ? -1 : LockForWriting(fd);
}

// Copies of a redirected file tried before the open fails as taken.
constexpr int kMostCopies = 1000;

// A redirected name's new file: where another run has taken its path, the
// next copy's, so that two runs opening it at once both get one. path holds
// copy 1's path and is left holding the one tried last.
int CreateRedirected(std::string_view name, std::string& path) {
  for (int copy = 1;; path = *RedirectedPath(name, ++copy)) {
    const int fd = CreateNew(path);
    if (fd >= 0 || errno != EEXIST || copy == kMostCopies) return fd;
  }
}

// A regular file, opened for reading; links are followed. Returns -1 with
// errno set otherwise.
int OpenRegularForRead(const std::string& path) {
  const int fd = open(path.c_str(), O_RDONLY | kOpenFlags);
  if (fd < 0) return -1;
  struct stat info {};
  if (fstat(fd, &info) != 0) return Refuse(fd, errno);
  if (!S_ISREG(info.st_mode)) return Refuse(fd, EACCES);
  return fd;
}

}  // namespace

uint16_t IoResultOf(int hostError, IoOperation operation) {
  for (const ErrorMapping& mapping : kErrorTable) {
    if (mapping.hostError == hostError) return mapping.code;
  }
  switch (operation) {
    case IoOperation::Read:
      return kIoDiskReadError;
    case IoOperation::Write:
    case IoOperation::Close:
      return kIoDiskWriteError;
    default:
      return kIoHardwareFailure;
  }
}

uint16_t LastIoError() {
  const uint16_t code = ioResult;
  if (code != 0) reportedFailure = {code, failedFileName};
  ioResult = 0;
  return code;
}

const IoFailure& LastReportedIoFailure() { return reportedFailure; }

void ResetFileState() {
  ioResult = 0;
  reportedFailure = {};
}

// A new file is created in the name's own entry; an existing one is emptied,
// but for a redirected name, whose file is always new.
void OpenForWrite(TextFile& file, std::string_view name) {
  file = TextFile{};
  std::optional<std::string> path = RedirectedPath(name, 1);
  int fd = -1;
  if (path) {
    fd = CreateRedirected(name, *path);
  } else {
    path = NameOf(name);
    fd = CreateNew(*path);
    if (fd < 0 && errno == EEXIST) fd = OpenExistingForWrite(*path);
  }
  file.name = *path;
  if (fd < 0) {
    FailOpen(errno, *path);
    return;
  }
  file.fd = fd;
  file.forWriting = true;
}

void OpenForRead(TextFile& file, std::string_view name) {
  file = TextFile{};
  file.name = name;
  const int fd = OpenRegularForRead(NameOf(name));
  if (fd < 0) {
    FailOpen(errno, name);
    return;
  }
  file.fd = fd;
}

void WriteTextLine(TextFile& file, std::string_view text) {
  if (file.fd < 0) {
    Fail(EBADF, IoOperation::Write, file.name);
    return;
  }
  if (!file.forWriting) {
    Record(kIoFileNotOpenForOutput, file.name);
    return;
  }
  if (!KeepsItsName(file)) {
    Record(kIoAccessDenied, file.name);
    return;
  }
  std::string line(text);
  line += "\r\n";
  if (!WriteAll(file.fd, reinterpret_cast<const uint8_t*>(line.data()), line.size())) {
    Fail(errno, IoOperation::Write, file.name);
  }
}

uint8_t ReadTextChar(TextFile& file) {
  if (file.fd < 0 || file.forWriting) {
    Record(file.fd < 0 ? kIoFileNotOpen : kIoFileNotOpenForInput, file.name);
    return 0x1A;
  }
  if (!FillBuffer(file)) return 0x1A;
  return file.buffer[file.position++];
}

bool AtEndOfFile(TextFile& file) {
  if (file.fd < 0 || file.forWriting) return true;
  if (!FillBuffer(file)) return true;
  return file.buffer[file.position] == 0x1A;
}

void CloseTextFile(TextFile& file) {
  if (file.fd < 0) {
    Fail(EBADF, IoOperation::Close, file.name);
    return;
  }
  if (file.forWriting && !KeepsItsName(file)) Record(kIoAccessDenied, file.name);
  // A file system that cannot sync (EINVAL) loses nothing by it.
  if (file.forWriting && fsync(file.fd) != 0 && errno != EINVAL && errno != EROFS) {
    Fail(errno, IoOperation::Close, file.name);
  }
  if (close(file.fd) != 0 && errno != EINTR) Fail(errno, IoOperation::Close, file.name);
  file = TextFile{};
}

void SetFileAttributes(std::string_view name, uint8_t attributes) {
  const std::string path = NameOf(name);
  struct stat info {};
  if (lstat(path.c_str(), &info) != 0) return Fail(errno, IoOperation::Other, name);
  if (S_ISLNK(info.st_mode)) return Fail(EACCES, IoOperation::Other, name);  // never follow a link
  // The mode of a file with several names is theirs too: left alone.
  if (info.st_nlink > 1) return Fail(EACCES, IoOperation::Other, name);
  mode_t mode = info.st_mode & 07777;
  if (attributes & kAttrReadOnly) {
    mode &= mode_t(~(S_IWUSR | S_IWGRP | S_IWOTH));
  } else {
    mode |= S_IWUSR;
  }
  if (fchmodat(AT_FDCWD, path.c_str(), mode, AT_SYMLINK_NOFOLLOW) != 0) {
    Fail(errno == EOPNOTSUPP ? EACCES : errno, IoOperation::Other, name);
  }
}

void DeleteFile(std::string_view name) {
  const std::string path = NameOf(name);
  struct stat entry {};
  if (lstat(path.c_str(), &entry) == 0 && S_ISREG(entry.st_mode) && entry.st_nlink == 1 && AllWriteBitsClear(entry)) {
    return Fail(EACCES, IoOperation::Other, name);
  }
  if (unlink(path.c_str()) != 0) Fail(errno, IoOperation::Other, name);
}

bool FindFirstFile(std::string_view name, uint8_t mask) {
  struct stat info {};
  if (stat(NameOf(name).c_str(), &info) != 0) return false;
  if (S_ISDIR(info.st_mode)) return (mask & kAttrDirectory) != 0;
  return S_ISREG(info.st_mode);
}
