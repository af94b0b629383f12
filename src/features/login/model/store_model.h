#pragma once

#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <nlohmann/json.hpp>

#include <optional>

// One store (tenant) of the signed-in account, read leniently from the back office's store map.
struct StoreModel {
    using Json = nlohmann::ordered_json;

    std::optional<qint64> subdomain_id;
    QString slug;
    QString name;
    std::optional<QString> type;
    std::optional<QString> home;
    // 1 marks an active store.
    std::optional<qint64> status;
    bool is_setup_done = false;
    bool is_free = false;
    std::optional<QString> database;
    std::optional<QString> pos_url;
    std::optional<QString> website_url;
    std::optional<QString> created_at;
    std::optional<QString> role;
    bool can_manage = false;
    std::optional<QString> pos_plan_category;
    QStringList plans;

    static StoreModel fromJson(const Json &map);
    Json toJson() const;
    // What a store card shows; absent values are empty texts and status 0.
    QVariantMap toVariantMap() const;

    // "my-cafe_shop" → "My Cafe Shop"; an empty slug is "Store".
    static QString _formatDisplayName(const QString &slug);

    bool operator==(const StoreModel &) const = default;
};
