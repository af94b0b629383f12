#pragma once

#include <QString>

#include <optional>

// How one try at sending a queued row again ended.
struct OfflineReplayStep {
    enum class Kind {
        // The back office took it (or there was nothing to send).
        done,
        // The back office answered no, or the row cannot be sent at all.
        refused,
        // No answer came: the row waits for the network.
        networkFailure,
        // A row of a kind this replay does not send.
        notReplayed,
    };

    Kind kind = Kind::notReplayed;
    QString reason;
    // A cart that the step opened.
    std::optional<QString> newOrderId;

    static OfflineReplayStep done(std::optional<QString> newOrderId = std::nullopt) {
        return {Kind::done, {}, std::move(newOrderId)};
    }
    static OfflineReplayStep refused(QString reason) {
        return {Kind::refused, std::move(reason), std::nullopt};
    }
    static OfflineReplayStep networkFailure(QString reason) {
        return {Kind::networkFailure, std::move(reason), std::nullopt};
    }
};
