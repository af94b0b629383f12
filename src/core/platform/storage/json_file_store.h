#pragma once

#include <QString>

#include <nlohmann/json.hpp>

#include <functional>
#include <optional>

class QSaveFile;

// A key-value store kept as one ordered JSON object in a file. Every change is written at once
// through a temporary file and a rename, so a crash mid-write leaves the previous file whole.
class JsonFileStore {
public:
    using Json = nlohmann::ordered_json;

    explicit JsonFileStore(QString filePath);

    // Reads the file; a missing file is an empty store, an unreadable one is logged and read as empty.
    void open();
    const QString &filePath() const { return m_filePath; }

    bool contains(const std::string &key) const;
    Json value(const std::string &key) const;
    std::optional<QString> string(const std::string &key) const;
    std::optional<bool> boolean(const std::string &key) const;
    std::optional<qint64> integer(const std::string &key) const;
    std::vector<std::string> keys() const;

    bool setValue(const std::string &key, Json value);
    bool remove(const std::string &key);
    // Removes every key except those in `keep`.
    bool clearExcept(const std::vector<std::string> &keep = {});

    // Runs after the new content is written and before it replaces the file; false abandons the write.
    void setBeforeCommit(std::function<bool(QSaveFile &)> hook) { m_beforeCommit = std::move(hook); }

private:
    bool write();

    QString m_filePath;
    Json m_data = Json::object();
    std::function<bool(QSaveFile &)> m_beforeCommit;
};
