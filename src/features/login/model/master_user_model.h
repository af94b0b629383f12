#pragma once

#include <QString>
#include <QVariantMap>

#include <nlohmann/json.hpp>

#include <optional>

// The account-level user of a master sign-in.
struct MasterUserModel {
    using Json = nlohmann::ordered_json;

    std::optional<qint64> id;
    std::optional<QString> name;
    std::optional<QString> name_ar;
    std::optional<QString> username;
    std::optional<QString> email;
    std::optional<QString> phone;
    std::optional<QString> mobile;
    std::optional<QString> role;
    std::optional<QString> usertype;

    static MasterUserModel fromJson(const Json &map);
    Json toJson() const;
    // For the account chip; absent texts are empty.
    QVariantMap toVariantMap() const;

    bool operator==(const MasterUserModel &) const = default;
};
