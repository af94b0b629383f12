/*
 * Converts a branch between the back office's JSON, the struct and the small map the picker reads.
 * Only the id is checked strictly here, since equality rests on it; the other fields go through
 * the shared text readers. Reading and writing use the same keys, so a key changed in one must
 * change in the other.
 */
#include "features/home/models/branch_model.h"

#include "core/json_fields/json_fields.h"

using json_fields::optionalText;
using json_fields::text;

BranchModel BranchModel::fromJson(const Json &map) {
    BranchModel branch;
    const Json &id = json_fields::member(map, "id");
    // A null id is accepted and leaves the default 0, so two branches read without an id compare
    // equal.
    if (!id.is_null()) {
        if (!id.is_number())
            throw json_fields::ReadError("branch id is not a number: " + id.dump());
        // An id with no whole value in range stops the read instead of being stored altered.
        const auto whole = json_fields::truncatedWhole(id);
        if (!whole)
            throw json_fields::ReadError("branch id is out of range: " + id.dump());
        branch.id = *whole;
    }
    branch.storeName = text(map, "store_name");
    branch.arabicName = text(map, "arabic_name");
    branch.address = text(map, "address");
    branch.lat = text(map, "lat");
    branch.lng = text(map, "lng");
    branch.seo = text(map, "seo");
    // These fallbacks repeat the struct's own initial values; change both together.
    branch.isActive = text(map, "is_active", QStringLiteral("yes"));
    branch.isDelete = text(map, "is_delete", QStringLiteral("no"));
    branch.createdDate = text(map, "created_date");
    branch.deletedAt = optionalText(map, "deleted_at");
    branch.createdAt = optionalText(map, "created_at");
    branch.updatedAt = optionalText(map, "updated_at");
    branch.modifiedDate = optionalText(map, "modified_date");
    return branch;
}

BranchModel::Json BranchModel::toJson() const {
    // The ordered JSON type keeps insertion order, so the keys are written in the order listed.
    return Json{
        {"id", id},
        {"store_name", storeName.toStdString()},
        {"arabic_name", arabicName.toStdString()},
        {"address", address.toStdString()},
        {"lat", lat.toStdString()},
        {"lng", lng.toStdString()},
        {"seo", seo.toStdString()},
        {"is_active", isActive.toStdString()},
        {"is_delete", isDelete.toStdString()},
        {"created_date", createdDate.toStdString()},
        {"deleted_at", json_fields::orNull(deletedAt)},
        {"created_at", json_fields::orNull(createdAt)},
        {"updated_at", json_fields::orNull(updatedAt)},
        {"modified_date", json_fields::orNull(modifiedDate)},
    };
}

QVariantMap BranchModel::toMap() const {
    return {{QStringLiteral("id"), id},
            {QStringLiteral("storeName"), storeName},
            {QStringLiteral("arabicName"), arabicName},
            {QStringLiteral("address"), address}};
}
