#pragma once

#include <QString>
#include <QVariantMap>

#include <nlohmann/json.hpp>

#include <optional>

// One branch (outlet) of the store.
struct BranchModel {
    using Json = nlohmann::ordered_json;

    qint64 id = 0;
    QString storeName;
    QString arabicName;
    QString address;
    QString lat;
    QString lng;
    QString seo;
    QString isActive = QStringLiteral("yes");
    QString isDelete = QStringLiteral("no");
    QString createdDate;
    std::optional<QString> deletedAt;
    std::optional<QString> createdAt;
    std::optional<QString> updatedAt;
    std::optional<QString> modifiedDate;

    // Raises json_fields::ReadError when "id" holds anything but a number (or null).
    static BranchModel fromJson(const Json &map);
    Json toJson() const;
    // What the branch picker shows: "id", "storeName", "arabicName" and "address".
    QVariantMap toMap() const;

    // Branches are the same branch when their ids are.
    bool operator==(const BranchModel &other) const { return id == other.id; }
};
