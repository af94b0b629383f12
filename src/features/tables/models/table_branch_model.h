#pragma once

#include "core/json_fields/json_fields.h"

#include <QString>

#include <optional>

// A branch of the store that has tables.
struct TableBranchModel {
    qint64 id = 0;
    QString name;

    // None when "id" is neither a number, nor text holding a whole number, nor absent.
    static std::optional<TableBranchModel> fromJson(const json_fields::Json &object);
    json_fields::Json toJson() const;

    bool operator==(const TableBranchModel &) const = default;
};
