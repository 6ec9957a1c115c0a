#include "case/pvCaseFolder.h"

#include <cerrno>
#include <filesystem>
#include <system_error>

#include <unistd.h>

namespace fs = std::filesystem;

bool pvIsChosen(const QString& path)
{
  return path.size() >= 2;
}

std::string pvCasePath(const std::string& caseDir, const std::string& relative)
{
  return caseDir + "/" + relative;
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
