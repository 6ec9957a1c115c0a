// What the settings-file tests share: one entry of a saved file changed.
#ifndef pvCaseStateTestSupport_h
#define pvCaseStateTestSupport_h

#include <QByteArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QStringList>

namespace pvCaseStateTest
{
/// The object with the entry at `path` ("key" or "group/key") replaced, or
/// removed when `value` is undefined.
inline QJsonObject withEntry(QJsonObject root, const QString& path, const QJsonValue& value)
{
  auto put = [&value](QJsonObject& object, const QString& key) {
    if (value.isUndefined())
    {
      object.remove(key);
    }
    else
    {
      object.insert(key, value);
    }
  };
  const QStringList keys = path.split('/');
  if (keys.size() == 1)
  {
    put(root, keys[0]);
    return root;
  }
  QJsonObject group = root.value(keys[0]).toObject();
  put(group, keys[1]);
  root.insert(keys[0], group);
  return root;
}

/// A settings file's text `json` with the entry at `path` replaced, or
/// removed when `value` is undefined.
inline QByteArray withEntry(const QByteArray& json, const QString& path, const QJsonValue& value)
{
  return QJsonDocument(withEntry(QJsonDocument::fromJson(json).object(), path, value)).toJson();
}
}

#endif
