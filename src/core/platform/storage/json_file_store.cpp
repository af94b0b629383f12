/*
 * Holds the whole store in memory as one JSON object: lookups read only that object, and a change
 * edits it and then rewrites the entire file. open() has to run before the first change, because a
 * write from a store not yet read would replace the file with that change alone. A false result
 * from a change means the file was not replaced, while the object in memory already has the new
 * content.
 */
#include "core/platform/storage/json_file_store.h"
#include "core/platform/platform_log.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

JsonFileStore::JsonFileStore(QString filePath)
    : m_filePath(std::move(filePath)) {}

void JsonFileStore::open() {
    m_data = Json::object();
    QFile file(m_filePath);
    if (!file.exists())
        return;
    if (!file.open(QIODevice::ReadOnly)) {
        qCWarning(lcPlatform).noquote() << "Could not read" << m_filePath << ":" << file.errorString();
        return;
    }
    const QByteArray bytes = file.readAll();
    // The last argument turns parse exceptions off, so bad text comes back as a discarded value.
    // Valid JSON that is no object, such as [1, 2], is refused too, since lookups go by key.
    Json parsed = Json::parse(bytes.constData(), bytes.constData() + bytes.size(), nullptr, false);
    if (parsed.is_discarded() || !parsed.is_object()) {
        qCWarning(lcPlatform).noquote() << "Unreadable store file" << m_filePath << "- starting empty";
        return;
    }
    m_data = std::move(parsed);
}

bool JsonFileStore::contains(const std::string &key) const {
    return m_data.contains(key);
}

// A missing key and a stored null both give null; contains() tells them apart.
JsonFileStore::Json JsonFileStore::value(const std::string &key) const {
    auto found = m_data.find(key);
    return found == m_data.end() ? Json() : *found;
}

std::optional<QString> JsonFileStore::string(const std::string &key) const {
    auto found = m_data.find(key);
    if (found == m_data.end() || !found->is_string())
        return std::nullopt;
    return QString::fromStdString(found->get<std::string>());
}

std::optional<bool> JsonFileStore::boolean(const std::string &key) const {
    auto found = m_data.find(key);
    if (found == m_data.end() || !found->is_boolean())
        return std::nullopt;
    return found->get<bool>();
}

// Goes by the stored JSON type without converting: 5 gives 5, but 5.0 and "5" give none.
std::optional<qint64> JsonFileStore::integer(const std::string &key) const {
    auto found = m_data.find(key);
    if (found == m_data.end() || !found->is_number_integer())
        return std::nullopt;
    return found->get<qint64>();
}

std::vector<std::string> JsonFileStore::keys() const {
    std::vector<std::string> names;
    for (auto it = m_data.begin(); it != m_data.end(); ++it)
        names.push_back(it.key());
    return names;
}

bool JsonFileStore::setValue(const std::string &key, Json value) {
    m_data[key] = std::move(value);
    return write();
}

// An absent key counts as success and leaves the file untouched.
bool JsonFileStore::remove(const std::string &key) {
    if (m_data.erase(key) == 0)
        return true;
    return write();
}

// The kept entries take the order of `keep`, and names the store lacks are skipped.
bool JsonFileStore::clearExcept(const std::vector<std::string> &keep) {
    Json kept = Json::object();
    for (const auto &key : keep) {
        auto found = m_data.find(key);
        if (found != m_data.end())
            kept[key] = *found;
    }
    m_data = std::move(kept);
    return write();
}

bool JsonFileStore::write() {
    QDir().mkpath(QFileInfo(m_filePath).absolutePath());
    QSaveFile file(m_filePath);
    if (!file.open(QIODevice::WriteOnly)) {
        qCWarning(lcPlatform).noquote() << "Could not write" << m_filePath << ":" << file.errorString();
        return false;
    }
    const std::string text = m_data.dump(2);
    file.write(text.data(), qint64(text.size()));
    if (m_beforeCommit && !m_beforeCommit(file)) {
        file.cancelWriting();
        return false;
    }
    // A failed write() above also surfaces here, as QSaveFile then refuses to commit.
    if (!file.commit()) {
        qCWarning(lcPlatform).noquote() << "Could not write" << m_filePath << ":" << file.errorString();
        return false;
    }
    return true;
}
