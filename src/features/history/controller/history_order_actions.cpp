/*
 * Runs deletion, refund and draft restoring as coroutines. Each one awaits the repository or the
 * cart, turns a thrown error into text, shows the outcome as a notice and tells the host page
 * which rows to drop or lists to load again. The object may be destroyed while a coroutine is
 * suspended, so the liveness guard is tested after the awaits before any member is touched. The
 * deleting flag and the per-line refund map let views show work in progress.
 */
#include "features/history/controller/history_order_actions.h"

#include "core/platform/error_text.h"
#include "core/services/cart_order_access.h"
#include "core/services/dashboard_context.h"
#include "core/utils/app_routes.h"
#include "core/utils/preferences/shared_pref.h"
#include "features/history/controller/history_notice.h"
#include "features/history/controller/history_order_actions_host.h"
#include "features/history/controller/order_history_list_model.h"
#include "features/history/models/order_action_rules.h"
#include "features/history/repository/history_repository.h"
#include "kit/dialogs.h"
#include "kit/navigator.h"
#include "kit/registry.h"
#include "kit/task.h"
#include "kit/translator.h"

using json_fields::Json;
using kit::translated;

namespace {

// The reply's "message", else the translation of `fallbackKey`.
QString messageOr(const Json &reply, const char *fallbackKey) {
    return OrderActionRules::message(reply).value_or(translated(QString::fromLatin1(fallbackKey)));
}

// Closes the last dialog in the open list. The check keeps back() from being called on an empty
// list.
void closeTopDialog() {
    auto &dialogs = kit::Dialogs::instance();
    if (!dialogs.open().empty())
        dialogs.close(dialogs.open().back().id);
}

} // namespace

const QUrl HistoryOrderActions::deleteConfirmationPage =
    QUrl(QStringLiteral("qrc:/Valdrin/History/widgets/DeleteOrderDialog.qml"));

HistoryOrderActions::HistoryOrderActions(HistoryOrderActionsHost &host, HistoryRepository &repository,
                                         const OrderHistoryListModel &completed)
    : m_host(host)
    , m_repository(repository)
    , m_completed(completed) {}

QVariantMap HistoryOrderActions::refundingItemsForView() const {
    QVariantMap map;
    for (auto entry = m_refundingItems.cbegin(); entry != m_refundingItems.cend(); ++entry)
        map.insert(QString::number(entry.key()), entry.value());
    return map;
}

// Signals only a real change, so setting the same value twice notifies once.
void HistoryOrderActions::setIsDeleting(bool value) {
    if (m_isDeleting == value)
        return;
    m_isDeleting = value;
    emit isDeletingChanged();
}

// Waits for the confirmation, sends the deletion, then handles three outcomes: a thrown error, an
// accepted reply, and a refused or absent reply.
QCoro::Task<void> HistoryOrderActions::deleteOrder(QString orderId) {
    const kit::Liveness alive(this);
    auto &dialogs = kit::Dialogs::instance();
    const int confirmation =
        dialogs.openDialog(deleteConfirmationPage, {{QStringLiteral("orderId"), orderId}});
    const QVariant answer = co_await dialogs.result(confirmation);
    // An answer without a value converts to false, so it counts as a refusal just like an explicit
    // no.
    if (!alive || !answer.toBool())
        co_return;

    // Raised only after the confirmation, so an open question does not count as a running
    // deletion.
    setIsDeleting(true);
    std::optional<QString> failure;
    std::optional<Json> reply;
    try {
        reply = co_await m_repository.deleteOrder(orderId);
    } catch (const std::exception &error) {
        failure = errorText(error);
    }
    if (!alive)
        co_return;
    if (failure) {
        history_notice::show(QStringLiteral("error"), *failure, history_notice::errorColour);
    } else if (OrderActionRules::succeeded(reply)) {
        // Started from the details: they close; from the wide table nothing is open.
        if (!dialogs.open().empty())
            closeTopDialog();
        else if (kit::Navigator::instance().currentRoute() == AppRoutes::mobileOrderDetails)
            kit::Navigator::instance().pop();
        // The row goes first, so the page stops showing the order before the reloads have
        // answered.
        m_host.dropDeletedOrder(orderId);
        history_notice::show(QStringLiteral("deleted"), messageOr(*reply, "order_deleted_success"),
                             history_notice::successColour);
        m_host.refreshData();
        m_host.fetchDraftHistory(true);
    } else {
        // An absent reply has no message to read, so the fixed translation is used directly.
        history_notice::show(QStringLiteral("error"),
                             reply ? messageOr(*reply, "failed_to_delete_order")
                                   : translated(QStringLiteral("failed_to_delete_order")),
                             history_notice::errorColour);
    }
    setIsDeleting(false);
}

// Refuses drafts, then marks the line as refunding until the repository answers. An order that is
// not among the completed rows skips the draft check and goes on to the repository.
QCoro::Task<void> HistoryOrderActions::refundItem(qint64 lineId, QString orderId) {
    const kit::Liveness alive(this);
    for (const OrderHistoryItem &row : m_completed.items()) {
        if (row.uniqueId != orderId)
            continue;
        // The draft flag is text, and just the exact value "1" blocks the refund.
        if (row.isDraft == QLatin1String("1")) {
            history_notice::show(QStringLiteral("error"),
                                 translated(QStringLiteral("cannot_refund_draft_order")),
                                 history_notice::errorColour, kit::Notice::Position::Top);
            co_return;
        }
        break;
    }
    // Keyed by line, so refunds of different lines can run side by side, each with its own mark.
    m_refundingItems.insert(lineId, true);
    emit refundingItemsChanged();
    std::optional<QString> failure;
    std::optional<Json> reply;
    try {
        reply = co_await m_repository.refundOrder(QString::number(lineId));
    } catch (const std::exception &error) {
        failure = errorText(error);
    }
    if (!alive)
        co_return;
    if (failure) {
        history_notice::show(QStringLiteral("error"), *failure, history_notice::errorColour);
    } else if (OrderActionRules::succeeded(reply)) {
        history_notice::show(QStringLiteral("success"), messageOr(*reply, "refund_processed_success"),
                             history_notice::successColour);
        // The details are fetched again as well as the lists, since a refund changes what both
        // show.
        m_host.fetchOrderDetails(orderId);
        m_host.refreshData();
    } else {
        history_notice::show(QStringLiteral("error"), translated(QStringLiteral("failed_to_refund_item")),
                             history_notice::errorColour);
    }
    // Reached after success, refusal and error alike, so a line does not stay marked once its
    // refund has ended.
    m_refundingItems.remove(lineId);
    emit refundingItemsChanged();
}

QCoro::Task<void> HistoryOrderActions::restoreDraftOrder(QString orderId) {
    const kit::Liveness alive(this);
    // Done before the first await, while the restore confirmation is still the top dialog; later
    // another one could have taken its place.
    closeTopDialog();
    std::optional<QString> failure;
    try {
        // The order id is stored before the cart is asked to sync, and a failure here leaves the
        // draft in its list.
        co_await SharedPref::setCurrentOrderId(orderId);
        if (!alive)
            co_return;
        // Cart and dashboard are both optional: if the registry finds none, that step is skipped
        // and the restore still ends as a success.
        if (auto *cart = kit::Registry::instance().findImplementation<CartOrderAccess>()) {
            co_await cart->fetchAndSyncCart(false, false);
            if (!alive)
                co_return;
        }
        m_host.dropRestoredDraft(orderId);
        m_host.fetchDraftHistory(true);
        if (auto *dashboard = kit::Registry::instance().findImplementation<DashboardContext>())
            dashboard->changeTabIndex(0);
        history_notice::show(QStringLiteral("success"), translated(QStringLiteral("draft_restored_success")),
                             history_notice::successColour);
    } catch (const std::exception &error) {
        failure = errorText(error);
    }
    // Also covers an exception that arrives after this object was destroyed.
    if (!alive || !failure)
        co_return;
    history_notice::show(QStringLiteral("error"),
                         translated(QStringLiteral("could_not_restore_draft")) + QStringLiteral(": ") +
                             *failure,
                         history_notice::errorColour);
}
