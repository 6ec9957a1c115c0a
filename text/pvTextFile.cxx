#include "text/pvTextFile.h"

#include <QFile>

#include <exception>
#include <fstream>
#include <iterator>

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
