#include "platform/dos/dos_files.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/dos/file_redirect.h"
#include "tests/support/file_size_limit.h"
#include "tests/support/temporary_directory.h"

namespace {

class DosFilesTest : public TemporaryDirectoryTest {
 protected:
  void SetUp() override {
    TemporaryDirectoryTest::SetUp();
    ResetFileState();
  }
  static std::string Contents(const char* name) {
    std::ifstream in(name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  static void Put(const char* name, const std::string& bytes) {
    std::ofstream(name, std::ios::binary) << bytes;
  }
};

TEST_F(DosFilesTest, LinesEndWithCrLfAndReachTheDiskAtOnce) {
  TextFile file;
  OpenForWrite(file, "OUT.TXT");
  EXPECT_EQ(LastIoError(), 0);
  WriteTextLine(file, "Handle: ");
  WriteTextLine(file, "");
  EXPECT_EQ(Contents("OUT.TXT"), "Handle: \r\n\r\n");  // before the close
  WriteTextLine(file, "\x82t\xe9");
  CloseTextFile(file);
  EXPECT_EQ(LastIoError(), 0);
  EXPECT_EQ(Contents("OUT.TXT"), "Handle: \r\n\r\n\x82t\xe9\r\n");
}

TEST_F(DosFilesTest, OpenForWriteEmptiesAnExistingFile) {
  Put("OUT.TXT", "old contents");
  TextFile file;
  OpenForWrite(file, "OUT.TXT");
  EXPECT_EQ(Contents("OUT.TXT"), "");
  CloseTextFile(file);
}

TEST_F(DosFilesTest, ReadingStopsAtTheEndOrAtCtrlZ) {
  Put("IN.TXT", std::string("ab\r\n\x1a"
                            "cd",
                            7));
  TextFile file;
  OpenForRead(file, "IN.TXT");
  ASSERT_EQ(LastIoError(), 0);
  std::string read;
  while (!AtEndOfFile(file)) read += char(ReadTextChar(file));
  EXPECT_EQ(read, "ab\r\n");
  CloseTextFile(file);
  EXPECT_EQ(LastIoError(), 0);

  Put("EMPTY", "");
  OpenForRead(file, "EMPTY");
  EXPECT_TRUE(AtEndOfFile(file));
  CloseTextFile(file);
}

TEST_F(DosFilesTest, LastIoErrorIsClearedByReadingIt) {
  TextFile file;
  OpenForRead(file, "MISSING");
  EXPECT_EQ(LastIoError(), kIoFileNotFound);
  EXPECT_EQ(LastIoError(), 0);
}

TEST_F(DosFilesTest, HostErrorsBecomeDosCodes) {
  ASSERT_EQ(mkdir("DIR", 0755), 0);
  ASSERT_EQ(mkdir("LOCKED", 0555), 0);
  struct Case {
    const char* name;
    bool write;
    uint16_t code;
  } cases[] = {
      {"MISSING", false, kIoFileNotFound},   {"NODIR/FILE", false, kIoPathNotFound},
      {"NODIR/FILE", true, kIoPathNotFound}, {"DIR", true, kIoAccessDenied},
      {"DIR", false, kIoAccessDenied},
  };
  for (const Case& c : cases) {
    TextFile file;
    if (c.write) {
      OpenForWrite(file, c.name);
    } else {
      OpenForRead(file, c.name);
    }
    EXPECT_EQ(LastIoError(), c.code) << c.name;
    EXPECT_EQ(file.fd, -1);
  }
  if (geteuid() != 0) {  // root writes anywhere
    TextFile file;
    OpenForWrite(file, "LOCKED/FILE");
    EXPECT_EQ(LastIoError(), kIoAccessDenied);
  }
  EXPECT_EQ(IoResultOf(EROFS, IoOperation::Write), kIoDiskWriteProtected);
  EXPECT_EQ(IoResultOf(EIO, IoOperation::Read), kIoDiskReadError);
  EXPECT_EQ(IoResultOf(EIO, IoOperation::Write), kIoDiskWriteError);
}

TEST_F(DosFilesTest, AWriteThatDoesNotFitIsADiskWriteError) {
  const FileSizeLimit full(8);
  TextFile file;
  OpenForWrite(file, "OUT.TXT");
  EXPECT_EQ(LastIoError(), 0);
  WriteTextLine(file, "a line longer than the limit");
  EXPECT_EQ(LastIoError(), kIoDiskWriteError);
  CloseTextFile(file);
  EXPECT_EQ(LastIoError(), 0);
}

// A FIFO, with or without a reader, a socket, a link of any kind and a file
// whose write bits are all clear: none is written to or emptied, none makes
// the open wait, and each is access denied, for root too.
TEST_F(DosFilesTest, OnlyARegularWritableEntryOfItsOwnIsOpenedForWriting) {
  Put("SECRET", "secret-data");
  ASSERT_EQ(mkfifo("FIFO", 0644), 0);
  ASSERT_EQ(mkfifo("READFIFO", 0644), 0);
  const int reader = open("READFIFO", O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  const int listener = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::snprintf(address.sun_path, sizeof address.sun_path, "SOCKET");
  ASSERT_EQ(bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
  ASSERT_EQ(symlink("SECRET", "LINK"), 0);
  ASSERT_EQ(symlink("NEW", "DANGLING"), 0);
  ASSERT_EQ(symlink("/dev/null", "DEVLINK"), 0);
  ASSERT_EQ(link("SECRET", "HARDLINK"), 0);
  Put("READONLY", "kept");
  ASSERT_EQ(chmod("READONLY", 0444), 0);
  for (const char* name : {"FIFO", "READFIFO", "SOCKET", "LINK", "DANGLING", "DEVLINK", "HARDLINK", "READONLY"}) {
    TextFile file;
    OpenForWrite(file, name);
    EXPECT_EQ(LastIoError(), kIoAccessDenied) << name;
    EXPECT_EQ(file.fd, -1) << name;
  }
  EXPECT_EQ(Contents("SECRET"), "secret-data");
  EXPECT_EQ(Contents("READONLY"), "kept");
  EXPECT_NE(access("NEW", F_OK), 0);
  close(reader);
  close(listener);
}

// A file open for writing is locked, as DOS file sharing denies a second
// writer: another open, by this run or another, is refused and leaves the
// file as it was; once closed the file is free again.
TEST_F(DosFilesTest, AFileOpenForWritingIsRefusedToAnotherWriter) {
  TextFile first;
  OpenForWrite(first, "OUT.TXT");
  WriteTextLine(first, "first");
  TextFile second;
  OpenForWrite(second, "OUT.TXT");
  EXPECT_EQ(LastIoError(), kIoAccessDenied);
  EXPECT_EQ(second.fd, -1);
  EXPECT_EQ(Contents("OUT.TXT"), "first\r\n");
  CloseTextFile(first);

  const int otherRun = open("OUT.TXT", O_RDONLY);
  ASSERT_EQ(flock(otherRun, LOCK_EX), 0);
  OpenForWrite(second, "OUT.TXT");
  EXPECT_EQ(LastIoError(), kIoAccessDenied);
  EXPECT_EQ(Contents("OUT.TXT"), "first\r\n");
  close(otherRun);

  OpenForWrite(second, "OUT.TXT");
  EXPECT_EQ(LastIoError(), 0);
  CloseTextFile(second);
  EXPECT_EQ(Contents("OUT.TXT"), "");
}

// A redirected name opened by several runs at once, its path taken by an
// earlier run or by a link: each open makes a new file of the next copy,
// and nothing that was there is written or followed.
TEST_F(DosFilesTest, ARedirectedNameIsAlwaysANewFileOfTheNextCopyWhereItsPathIsTaken) {
  ASSERT_EQ(mkdir("apps", 0755), 0);
  Put("apps/A.APP", "earlier run");
  ASSERT_EQ(symlink("../TARGET", "apps/A.3.APP"), 0);
  RedirectNewFile("BRINE.APP",
                  [](int copy) { return "apps/A" + (copy > 1 ? "." + std::to_string(copy) : "") + ".APP"; });
  TextFile first, second;
  OpenForWrite(first, "BRINE.APP");
  EXPECT_EQ(LastIoError(), 0);
  OpenForWrite(second, "BRINE.APP");
  EXPECT_EQ(LastIoError(), 0);
  WriteTextLine(first, "first");
  WriteTextLine(second, "second");
  CloseTextFile(first);
  CloseTextFile(second);
  EXPECT_EQ(LastIoError(), 0);
  RedirectNewFile("", {});
  EXPECT_EQ(Contents("apps/A.APP"), "earlier run");
  EXPECT_EQ(Contents("apps/A.2.APP"), "first\r\n");
  EXPECT_EQ(Contents("apps/A.4.APP"), "second\r\n");
  EXPECT_FALSE(std::ifstream("TARGET").good());
  EXPECT_FALSE(std::ifstream("BRINE.APP").good());
}

// The file written must keep its name in the directory: deleted, replaced
// or moved away (a link left in its place), the next write and the close
// are refused and nothing more goes where no one would find it.
TEST_F(DosFilesTest, AFileThatLostItsNameIsWrittenNoMore) {
  const struct {
    const char* what;
    void (*lose)();
  } cases[] = {
      {"deleted", [] { ASSERT_EQ(unlink("OUT.TXT"), 0); }},
      {"replaced",
       [] {
         Put("OTHER", "other");
         ASSERT_EQ(rename("OTHER", "OUT.TXT"), 0);
       }},
      {"moved, a link in its place",
       [] {
         ASSERT_EQ(rename("OUT.TXT", "MOVED"), 0);
         ASSERT_EQ(symlink("MOVED", "OUT.TXT"), 0);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    for (const bool writeAfter : {true, false}) {
      std::remove("OUT.TXT");
      std::remove("MOVED");
      TextFile file;
      OpenForWrite(file, "OUT.TXT");
      WriteTextLine(file, "kept");
      ASSERT_EQ(LastIoError(), 0);
      const int reader = open("OUT.TXT", O_RDONLY);
      c.lose();
      if (writeAfter) {
        WriteTextLine(file, "lost");
        EXPECT_EQ(LastIoError(), kIoAccessDenied);
      }
      CloseTextFile(file);
      EXPECT_EQ(LastIoError(), kIoAccessDenied);
      EXPECT_EQ(file.fd, -1);
      EXPECT_EQ(lseek(reader, 0, SEEK_END), 6) << "nothing more written";
      close(reader);
    }
  }
}

// The file this open creates is written even when the umask leaves it
// without write bits.
TEST_F(DosFilesTest, ANewFileIsWrittenWhateverTheUmask) {
  const mode_t previous = umask(0222);
  TextFile file;
  OpenForWrite(file, "NEW");
  umask(previous);
  EXPECT_EQ(LastIoError(), 0);
  WriteTextLine(file, "x");
  CloseTextFile(file);
  EXPECT_EQ(LastIoError(), 0);
  EXPECT_EQ(Contents("NEW"), "x\r\n");
}

TEST_F(DosFilesTest, OnlyARegularFileIsOpenedForReading) {
  Put("FILE", "linked");
  ASSERT_EQ(symlink("FILE", "LINK"), 0);
  ASSERT_EQ(mkfifo("FIFO", 0644), 0);
  ASSERT_EQ(symlink("/dev/zero", "ZERO"), 0);
  for (const char* name : {"FIFO", "ZERO"}) {
    TextFile file;
    OpenForRead(file, name);
    EXPECT_EQ(LastIoError(), kIoAccessDenied) << name;
    EXPECT_EQ(file.fd, -1) << name;
  }
  TextFile file;
  OpenForRead(file, "LINK");
  ASSERT_EQ(LastIoError(), 0);
  EXPECT_EQ(ReadTextChar(file), 'l');
  CloseTextFile(file);
}

// What is read ahead is one small block, not the whole file.
TEST_F(DosFilesTest, ReadingAheadTakesTheFirst256Bytes) {
  Put("BIG", std::string(100'000, 'k'));
  TextFile file;
  OpenForRead(file, "BIG");
  for (int i = 0; i < 255; ++i) ReadTextChar(file);
  EXPECT_EQ(lseek(file.fd, 0, SEEK_CUR), 256);
  CloseTextFile(file);
}

TEST_F(DosFilesTest, OperationsOnAClosedFileReportFileNotOpen) {
  TextFile file;
  WriteTextLine(file, "x");
  EXPECT_EQ(LastIoError(), kIoInvalidHandle);
  ReadTextChar(file);
  EXPECT_EQ(LastIoError(), kIoFileNotOpen);
  CloseTextFile(file);
  EXPECT_EQ(LastIoError(), kIoInvalidHandle);
}

TEST_F(DosFilesTest, FindFirstFileFindsRegularFilesAndDirectoriesOnlyWithTheirBit) {
  Put("FILE", "x");
  ASSERT_EQ(mkdir("DIR", 0755), 0);
  ASSERT_EQ(symlink("DIR", "DIRLINK"), 0);
  ASSERT_EQ(symlink("FILE", "FILELINK"), 0);
  ASSERT_EQ(symlink("NOWHERE", "DANGLING"), 0);
  ASSERT_EQ(mkfifo("FIFO", 0644), 0);
  ASSERT_EQ(symlink("FIFO", "FIFOLINK"), 0);
  ASSERT_EQ(symlink("/dev/zero", "DEVLINK"), 0);
  for (const char* name : {"FIFO", "FIFOLINK", "DEVLINK"}) EXPECT_FALSE(FindFirstFile(name, 0x3F)) << name;
  EXPECT_TRUE(FindFirstFile("FILE", 0x2F));
  EXPECT_TRUE(FindFirstFile("FILE", 0x00));
  EXPECT_FALSE(FindFirstFile("DIR", 0x2F));
  EXPECT_TRUE(FindFirstFile("DIR", 0x10));
  EXPECT_FALSE(FindFirstFile("DIRLINK", 0x2F));
  EXPECT_TRUE(FindFirstFile("FILELINK", 0x2F));
  EXPECT_FALSE(FindFirstFile("DANGLING", 0x2F));
  EXPECT_FALSE(FindFirstFile("MISSING", 0x3F));
}

TEST_F(DosFilesTest, AttributesSetReadOnlyAndNeverFollowALink) {
  Put("FILE", "x");
  SetFileAttributes("FILE", kAttrReadOnly | kAttrArchive);
  EXPECT_EQ(LastIoError(), 0);
  struct stat info {};
  ASSERT_EQ(stat("FILE", &info), 0);
  EXPECT_EQ(info.st_mode & 0222, 0u);
  SetFileAttributes("FILE", kAttrArchive);
  ASSERT_EQ(stat("FILE", &info), 0);
  EXPECT_NE(info.st_mode & S_IWUSR, 0u);

  ASSERT_EQ(chmod("FILE", 0444), 0);
  ASSERT_EQ(symlink("FILE", "LINK"), 0);
  SetFileAttributes("LINK", kAttrArchive);
  EXPECT_EQ(LastIoError(), kIoAccessDenied);
  ASSERT_EQ(stat("FILE", &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0444u);

  SetFileAttributes("MISSING", kAttrArchive);
  EXPECT_EQ(LastIoError(), kIoFileNotFound);
}

// The mode of a file with several names belongs to all of them: set through
// one name it would change a file elsewhere. It is left alone, and deleting
// a read-only name removes only that name, the data kept under the others.
TEST_F(DosFilesTest, AFileWithOtherNamesKeepsItsModeAndLosesOnlyTheNameDeleted) {
  ASSERT_EQ(mkdir("ELSEWHERE", 0755), 0);
  for (const mode_t mode : {mode_t(0444), mode_t(0644)}) {
    SCOPED_TRACE(mode);
    Put("ELSEWHERE/FILE", "elsewhere");
    ASSERT_EQ(chmod("ELSEWHERE/FILE", mode), 0);
    ASSERT_EQ(link("ELSEWHERE/FILE", "NAME"), 0);
    SetFileAttributes("NAME", kAttrArchive);
    EXPECT_EQ(LastIoError(), kIoAccessDenied);
    SetFileAttributes("NAME", kAttrReadOnly);
    EXPECT_EQ(LastIoError(), kIoAccessDenied);
    DeleteFile("NAME");
    EXPECT_EQ(LastIoError(), 0);
    EXPECT_NE(access("NAME", F_OK), 0);
    struct stat info {};
    ASSERT_EQ(stat("ELSEWHERE/FILE", &info), 0);
    EXPECT_EQ(info.st_mode & 0777, mode);
    EXPECT_EQ(Contents("ELSEWHERE/FILE"), "elsewhere");
    ASSERT_EQ(chmod("ELSEWHERE/FILE", 0644), 0);
    ASSERT_EQ(unlink("ELSEWHERE/FILE"), 0);
  }
}

TEST_F(DosFilesTest, DeleteRemovesFilesAndLinksButNotDirectoriesOrReadOnlyFiles) {
  Put("FILE", "x");
  ASSERT_EQ(symlink("FILE", "LINK"), 0);
  ASSERT_EQ(mkdir("DIR", 0755), 0);
  DeleteFile("LINK");
  EXPECT_EQ(LastIoError(), 0);
  EXPECT_EQ(access("FILE", F_OK), 0);
  DeleteFile("FILE");
  EXPECT_EQ(LastIoError(), 0);
  EXPECT_NE(access("FILE", F_OK), 0);
  DeleteFile("DIR");
  EXPECT_EQ(LastIoError(), kIoAccessDenied);
  Put("READONLY", "x");
  ASSERT_EQ(chmod("READONLY", 0444), 0);
  DeleteFile("READONLY");
  EXPECT_EQ(LastIoError(), kIoAccessDenied);
  EXPECT_EQ(access("READONLY", F_OK), 0);
  DeleteFile("MISSING");
  EXPECT_EQ(LastIoError(), kIoFileNotFound);
}

}  // namespace
