#include "text/pvTextFile.h"

#include <QFile>

#include <cerrno>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

#include <unistd.h>

namespace fs = std::filesystem;

bool pvWriteTextFile(const std::string& path, const std::string& text)
{
  std::ofstream file(path, std::ios::out | std::ios::trunc | std::ios::binary);
  if (!file)
  {
    return false;
  }
  file << text;
  file.flush();
  const bool written = static_cast<bool>(file);
  file.close();
  return written;
}

bool pvReadTextFile(const std::string& path, std::string& text)
{
  text.clear();
  std::ifstream file(path, std::ios::in | std::ios::binary);
  if (!file)
  {
    return false;
  }
  try
  {
    text.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
  }
  catch (const std::exception&)
  {
    // A directory opens as a stream, but reading it throws (EISDIR).
    text.clear();
    return false;
  }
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
