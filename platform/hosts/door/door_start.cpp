#include "platform/hosts/door/door_start.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "platform/dos/dos_program.h"
#include "platform/dos/file_redirect.h"
#include "platform/hosts/door/application_name.h"
#include "platform/hosts/door/drop_file_read.h"
#include "platform/hosts/door/telnet.h"

namespace {

constexpr char kApplicationFile[] = "BRINE.APP";

DoorStart Refuse(std::string error, int code) { return {std::nullopt, std::move(error), code, false, {}}; }

// The largest application: 39 lines of at most 255 characters and CR LF.
constexpr size_t kLargestApplication = 39 * (255 + 2);

std::string LocalApplicationName(int node, const std::string& alias, int copy) {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return ApplicationFileName(local, node, alias, copy);
}

// Why the folder takes no application (read-only, full, out of inodes,
// beyond the size allowed a file), or nothing: a file of the largest
// application's size is made there, synced and removed again, before the
// caller sees anything. A file too large fails as a write, not as SIGXFSZ.
std::string WhyNoApplicationFits(const std::string& folder) {
  std::string path = folder + "/.bcv-app-check-XXXXXX";
  const int fd = mkostemp(path.data(), O_CLOEXEC);
  if (fd < 0) return std::strerror(errno);
  struct sigaction ignore {};
  struct sigaction previous {};
  ignore.sa_handler = SIG_IGN;
  sigaction(SIGXFSZ, &ignore, &previous);
  const std::string application(kLargestApplication, ' ');
  size_t written = 0;
  int error = 0;
  while (error == 0 && written < application.size()) {
    const ssize_t n = write(fd, application.data() + written, application.size() - written);
    if (n <= 0) {
      error = n < 0 ? errno : ENOSPC;
    } else {
      written += size_t(n);
    }
  }
  if (error == 0 && fsync(fd) != 0 && errno != EINVAL) error = errno;
  sigaction(SIGXFSZ, &previous, nullptr);
  close(fd);
  unlink(path.c_str());
  return error == 0 ? "" : std::strerror(error);
}

// Why the handle is no caller, or nothing: only a connected stream socket is
// one.
std::string WhyNotACaller(int fd) {
  struct stat info {};
  if (fstat(fd, &info) != 0 || !S_ISSOCK(info.st_mode)) return "is not a socket";
  int type = 0, listening = 0;
  socklen_t length = sizeof type;
  if (getsockopt(fd, SOL_SOCKET, SO_TYPE, &type, &length) != 0 || type != SOCK_STREAM)
    return type == SOCK_DGRAM ? "is a datagram socket, not a caller's connection" : "is not a stream socket";
  length = sizeof listening;
  if (getsockopt(fd, SOL_SOCKET, SO_ACCEPTCONN, &listening, &length) == 0 && listening != 0)
    return "is a listening socket, not a caller's connection";
  sockaddr_storage peer{};
  length = sizeof peer;
  if (getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &length) != 0)
    return "is a socket connected to no caller";
  return "";
}

}  // namespace

DoorStart StartDoor(const DoorCommandLine& commandLine) {
  if (!commandLine.error.empty()) return Refuse(commandLine.error, kDoorUsageExit);
  if (commandLine.applications) {
    struct stat info {};
    if (stat(commandLine.applications->c_str(), &info) != 0 || !S_ISDIR(info.st_mode))
      return Refuse(*commandLine.applications + ": not a folder for the applications", kDoorUsageExit);
    if (const std::string why = WhyNoApplicationFits(*commandLine.applications); !why.empty())
      return Refuse(*commandLine.applications + ": no application can be written there: " + why,
                    kApplicationsUnwritableExit);
  }
  const LoadedDropFile loaded = LoadDropFile(commandLine.dropFile);
  if (!loaded.file) return Refuse(loaded.error, kDropFileUnusableExit);
  const DropFile& file = *loaded.file;
  if (file.handOver == HandOver::Socket) {
    if (const std::string why = WhyNotACaller(file.socket); !why.empty())
      return Refuse(commandLine.dropFile + " line 2: handle " + std::to_string(file.socket) + " " + why,
                    kDropFileUnusableExit);
  }
  DoorSettings settings;
  settings.handOver = file.handOver;
  settings.socket = file.socket;
  settings.telnet = commandLine.telnet.value_or(!BoardTakesTelnetOut(file.board));
  settings.idleMinutes = commandLine.idleMinutes;
  settings.minutesLeft = file.minutesLeft;
  if (commandLine.applications) {
    const std::string folder = *commandLine.applications;
    RedirectNewFile(kApplicationFile, [folder, node = file.node, alias = file.alias](int copy) {
      return folder + "/" + LocalApplicationName(node, alias, copy);
    });
  }
  ShowProgramNameOnly();
  return {settings, {}, 0, !file.ansi, commandLine.programArguments};
}

void TellAsciiCaller(const DoorSettings& settings) {
  const std::string notice = "This door needs a terminal with ANSI.\r\n";
  const int fd = settings.handOver == HandOver::Socket ? settings.socket : STDOUT_FILENO;
  [[maybe_unused]] const ssize_t n = write(fd, notice.data(), notice.size());
}
