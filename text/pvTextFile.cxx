#include "text/pvTextFile.h"

#include <QFile>

#include <cerrno>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace
{
/// The process's file-creation mask, read without changing it (umask() would
/// set it for a moment, for every thread).
mode_t creationMask()
{
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
  {
    if (line.compare(0, 6, "Umask:") == 0)
    {
      return static_cast<mode_t>(std::strtoul(line.c_str() + 6, nullptr, 8));
    }
  }
  return 022;
}

bool writeAll(int fd, const std::string& text)
{
  const char* data = text.data();
  std::size_t left = text.size();
  while (left > 0)
  {
    const ssize_t written = ::write(fd, data, left);
    if (written < 0 && errno == EINTR)
    {
      continue;
    }
    if (written <= 0)
    {
      return false;
    }
    data += written;
    left -= static_cast<std::size_t>(written);
  }
  return true;
}
}

bool pvWriteTextFile(const std::string& path, const std::string& text)
{
  if (path.empty() || path.back() == '/')
  {
    return false;
  }
  const std::size_t slash = path.rfind('/');
  const std::string folder = slash == std::string::npos ? std::string(".") : path.substr(0, slash + 1);
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  std::string temporary = folder + (slash == std::string::npos ? "/." : ".") + name + ".XXXXXX";
  const int fd = ::mkstemp(&temporary[0]);
  if (fd < 0)
  {
    return false;
  }
  // A regular file that stands there keeps its permissions (a script made
  // executable stays so); anything else, a link included, is not asked.
  struct stat existing;
  const mode_t mode = ::lstat(path.c_str(), &existing) == 0 && S_ISREG(existing.st_mode)
    ? (existing.st_mode & 07777)
    : (0666 & ~creationMask());
  bool written = writeAll(fd, text) && ::fchmod(fd, mode) == 0;
  written = ::close(fd) == 0 && written;
  // rename replaces the name: a link at `path` goes, its target stays.
  if (!written || ::rename(temporary.c_str(), path.c_str()) != 0)
  {
    ::unlink(temporary.c_str());
    return false;
  }
  return true;
}

namespace
{
/// Opens `path` for reading when it is a regular file (after links); -1
/// otherwise. O_NONBLOCK keeps open from waiting for a writer of a FIFO;
/// it changes nothing for a regular file.
int openRegularFile(const std::string& path)
{
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0)
  {
    return -1;
  }
  struct stat info;
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode))
  {
    ::close(fd);
    return -1;
  }
  return fd;
}
}

bool pvReadTextFile(const std::string& path, std::string& text)
{
  text.clear();
  const int fd = openRegularFile(path);
  if (fd < 0)
  {
    return false;
  }
  struct stat info;
  if (::fstat(fd, &info) == 0 && info.st_size > 0)
  {
    text.reserve(static_cast<std::size_t>(info.st_size));
  }
  char buffer[1 << 16];
  bool ok = true;
  for (;;)
  {
    const ssize_t got = ::read(fd, buffer, sizeof(buffer));
    if (got < 0 && errno == EINTR)
    {
      continue;
    }
    if (got < 0)
    {
      ok = false;
      break;
    }
    if (got == 0)
    {
      break;
    }
    text.append(buffer, static_cast<std::size_t>(got));
  }
  ::close(fd);
  if (!ok)
  {
    text.clear();
  }
  return ok;
}

bool pvIsReadableRegularFile(const std::string& path)
{
  const int fd = openRegularFile(path);
  if (fd < 0)
  {
    return false;
  }
  ::close(fd);
  return true;
}

std::string pvReadResourceText(const QString& resourcePath)
{
  QFile resource(resourcePath);
  if (!resource.open(QIODevice::ReadOnly))
  {
    return std::string();
  }
  return resource.readAll().toStdString();
}

bool pvMakeDirectory(const std::string& path)
{
  if (path.empty())
  {
    return false;
  }
  std::error_code error;
  fs::create_directories(fs::path(path), error);
  return fs::is_directory(fs::path(path), error);
}

bool pvRemoveDirectory(const std::string& path)
{
  if (path.empty())
  {
    return true;
  }
  std::error_code error;
  // The link's own status: a link to a folder is not that folder, and
  // following it would empty a folder outside the case.
  if (!fs::is_directory(fs::symlink_status(fs::path(path), error)))
  {
    return true;
  }
  fs::remove_all(fs::path(path), error);
  return !error;
}

bool pvRemoveFile(const std::string& path)
{
  if (path.empty())
  {
    return true;
  }
  return ::unlink(path.c_str()) == 0 || errno == ENOENT || errno == EISDIR;
}

bool pvSameFile(const std::string& a, const std::string& b)
{
  std::error_code error;
  return fs::equivalent(fs::path(a), fs::path(b), error) && !error;
}

bool pvIsFile(const std::string& path)
{
  std::error_code error;
  return fs::is_regular_file(fs::path(path), error);
}

bool pvIsDirectory(const std::string& path)
{
  std::error_code error;
  return fs::is_directory(fs::path(path), error);
}

bool pvIsLink(const std::string& path)
{
  struct stat info;
  return ::lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode);
}

long long pvFileSize(const std::string& path)
{
  struct stat info;
  return ::stat(path.c_str(), &info) == 0 ? static_cast<long long>(info.st_size) : -1;
}
