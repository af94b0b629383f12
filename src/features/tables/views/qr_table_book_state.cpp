/*
 * Drives a page where staff scan or type a table code, see that table's state, and book, accept or
 * release it. A parsed token replaces the previous one and starts a check, whose answer fills the
 * table data that the getters and later actions read. Booking, accepting and releasing are spawned
 * coroutines that raise a busy flag, await the controller, and look at liveness and the closed
 * flag before touching members again. A done booking or accept fills in the order, shows a notice
 * and closes the page after a pause, while a release checks the table again and leaves the page
 * open.
 */
#include "features/tables/views/qr_table_book_state.h"

#include "core/platform/error_text.h"
#include "core/services/dine_in_handover.h"
#include "core/utils/preferences/shared_pref.h"
#include "core/widgets/camera_barcode_scanner_dialog.h"
#include "features/tables/controller/qr_table_booking.h"
#include "features/tables/controller/table_controller.h"
#include "features/tables/tables_log.h"
#include "kit/notices.h"
#include "kit/registry.h"
#include "kit/scheduler.h"
#include "kit/task.h"

using json_fields::Json;

namespace {

struct ActingStaff {
    QString name;
    qint64 waiterId = 1;
};

// The signed-in user, read afresh for each action.
QCoro::Task<ActingStaff> actingStaff() {
    auto readName = SharedPref::getUserName();
    const QString name = co_await std::move(readName);
    auto readId = SharedPref::getUserId();
    const QString id = co_await std::move(readId);
    // Both parts have a fallback, so an action can go ahead without stored user data: an empty
    // name with id "12" gives "Waiter" and 12, while an id that does not parse gives 1.
    co_return ActingStaff{name.isEmpty() ? QStringLiteral("Waiter") : name,
                          json_fields::parseWhole(id).value_or(1)};
}

void showQrNotice(const QString &title, const QString &message, QRgb background) {
    kit::Notice notice;
    notice.title = title;
    notice.message = message;
    notice.background = QColor::fromRgba(background);
    notice.position = kit::Notice::Position::Top;
    // Longer than closeDelay, so the notice is meant to stay readable after the page has closed.
    notice.durationMs = 3000;
    kit::Notices::instance().show(notice);
}

// The order screen starts with this table and waiter, whether or not the page is still open.
void prefillOrder(const QString &tableNumber, const QString &staffName) {
    // Without a registered order engine there is nothing to prefill, and the booking or accept
    // still counts as done.
    if (auto *engine = kit::Registry::instance().existingImplementation<DineInHandover>())
        engine->prefillTable(tableNumber, staffName);
}

constexpr QRgb qrSuccessGreen = 0xFF10B981;
constexpr QRgb qrReleaseBlue = 0xFF3B82F6;

} // namespace

QrTableBookState::QrTableBookState(TableController *controller, QObject *parent)
    : QObject(parent)
    , m_controller(controller) {}

void QrTableBookState::setManualCode(const QString &text) {
    // Equal text emits nothing, so a field that writes back what it has just read does not set off
    // another round of updates.
    if (m_manualCode == text)
        return;
    m_manualCode = text;
    emit changed();
}

QString QrTableBookState::tableName() const {
    // Unlike the getters below, this one also asks for a name when no table is loaded, passing an
    // empty object and leaving the token to go by.
    return qr_booking::tableName(m_tableData.value_or(Json::object()), m_qrToken);
}

QString QrTableBookState::branchName() const {
    return m_tableData ? json_fields::text(*m_tableData, "branch_name") : QString();
}

QString QrTableBookState::capacity() const {
    return m_tableData ? qr_booking::capacityOf(*m_tableData).value_or(QString()) : QString();
}

QString QrTableBookState::staffName() const {
    return m_tableData ? json_fields::text(*m_tableData, "staff_name") : QString();
}

QString QrTableBookState::stateName() const {
    if (!m_tableData)
        return {};
    // The state is worked out from the table data on each read and not stored, so it cannot lag
    // behind a recheck.
    switch (qr_booking::decide(*m_tableData)) {
    case qr_booking::TableState::available:
        return QStringLiteral("available");
    case qr_booking::TableState::pending:
        return QStringLiteral("pending");
    case qr_booking::TableState::active:
        break;
    }
    return QStringLiteral("active");
}

QString QrTableBookState::stateTitle() const {
    return m_tableData ? qr_booking::stateTitle(qr_booking::decide(*m_tableData)) : QString();
}

QString QrTableBookState::stateText() const {
    return m_tableData ? qr_booking::stateText(qr_booking::decide(*m_tableData), *m_tableData) : QString();
}

bool QrTableBookState::canRelease() const {
    return m_tableData && qr_booking::canRelease(*m_tableData);
}

void QrTableBookState::scan() {
    kit::spawn(openCameraScanner(), QStringLiteral("Error scanning a table code: "));
}

void QrTableBookState::submitManualCode() {
    const QString text = m_manualCode.trimmed();
    if (!text.isEmpty())
        processScannedValue(text);
}

void QrTableBookState::processScannedValue(const QString &text) {
    const auto token = qr_booking::parseQrToken(text);
    // Text that holds no token changes nothing: the previous token, table and error stay on the
    // page.
    if (!token)
        return;
    m_qrToken = *token;
    // The manual field takes the parsed token, not the raw scan, so submitting it again checks the
    // same table.
    m_manualCode = *token;
    m_errorMessage.clear();
    // The old table goes before the new check starts. Booking and accepting read token and table
    // together, and would otherwise pair the new token with the previous table.
    m_tableData.reset();
    emit changed();
    kit::spawn(checkTableStatus(*token), QStringLiteral("Error checking table: "));
}

void QrTableBookState::recheck() {
    if (!m_qrToken.isEmpty())
        kit::spawn(checkTableStatus(m_qrToken), QStringLiteral("Error checking table: "));
}

void QrTableBookState::book() {
    kit::spawn(confirmBookingAndAccept(), QStringLiteral("Error booking table: "));
}

void QrTableBookState::acceptExisting() {
    kit::spawn(acceptExistingOrder(), QStringLiteral("Error accepting order: "));
}

void QrTableBookState::release() {
    kit::spawn(releaseTable(), QStringLiteral("Error releasing table: "));
}

void QrTableBookState::reset() {
    m_qrToken.clear();
    m_tableData.reset();
    m_errorMessage.clear();
    m_manualCode.clear();
    emit changed();
}

void QrTableBookState::cancel() {
    close(false);
}

void QrTableBookState::close(bool result) {
    // The page finishes at most once. If Cancel comes during the closing pause, finished(false)
    // has gone out and the later close(true) is dropped.
    if (m_closed)
        return;
    // Set before the signal, so a handler that calls back into this object already finds it
    // closed.
    m_closed = true;
    emit finished(result);
}

// The flag is a reference to one of this object's members, so coroutines may call this only after
// confirming that the object still exists.
void QrTableBookState::setFlag(bool &flag, bool on) {
    if (flag == on)
        return;
    flag = on;
    emit changed();
}

void QrTableBookState::setError(const QString &message) {
    m_errorMessage = message;
    emit changed();
}

QCoro::Task<void> QrTableBookState::openCameraScanner() {
    const kit::Liveness alive(this);
    auto dialog = CameraBarcodeScannerDialog::show();
    const std::optional<QString> code = co_await std::move(dialog);
    // Liveness is tested first because m_closed is itself a member and cannot be read once the
    // object is gone.
    if (!alive || m_closed || !code || code->trimmed().isEmpty())
        co_return;
    processScannedValue(code->trimmed());
}

// The token is taken by value: the coroutine keeps its own copy across the wait, even if a new
// scan or a reset replaces m_qrToken.
QCoro::Task<void> QrTableBookState::checkTableStatus(QString token) {
    const kit::Liveness alive(this);
    setFlag(m_isLoading, true);
    setError(QString());
    try {
        QrCheckReply reply;
        if (m_controller) {
            auto request = m_controller->checkTableByQr(token);
            reply = co_await std::move(request);
        }
        if (!alive || m_closed)
            co_return;
        const qr_booking::CheckOutcome outcome = qr_booking::readCheck(reply, token);
        // Table and error are replaced together, so an answer without a table also removes the one
        // shown before.
        m_tableData = outcome.table;
        m_errorMessage = outcome.error;
        if (!outcome.table)
            qCWarning(lcTables).noquote() << "Table check for " + token + ": " + outcome.error;
    } catch (const std::exception &error) {
        // Logging uses no member, so it comes before the liveness test and a failure is recorded
        // even when the page has gone. The table data is left as it was.
        qCWarning(lcTables).noquote() << "Error checking table: " + errorText(error);
        if (!alive || m_closed)
            co_return;
        m_errorMessage = QStringLiteral("Network error while checking table. Please try again.");
    }
    // The flag is set directly and the signal sent regardless, because the table or error may have
    // changed even if the flag was already false.
    m_isLoading = false;
    emit changed();
}

QCoro::Task<void> QrTableBookState::closeAfterPause() {
    const kit::Liveness alive(this);
    auto pause = kit::Scheduler::current().sleep(closeDelay);
    co_await std::move(pause);
    // Only liveness needs testing here, since close() itself ignores a page that is already
    // closed.
    if (alive)
        close(true);
}

// Books the table, then accepts it for the same waiter. After a successful booking, the accept and
// the prefill run from local copies whether or not the page is open; only the notice, the closing
// and the member updates depend on it.
QCoro::Task<void> QrTableBookState::confirmBookingAndAccept() {
    if (m_qrToken.isEmpty())
        co_return;
    const kit::Liveness alive(this);
    setFlag(m_isBooking, true);
    setError(QString());
    // What the booking needs once it is done, kept here: the page may be gone by then.
    const QString token = m_qrToken;
    const Json table = m_tableData.value_or(Json::object());
    // A guarded pointer of its own, so the controller can still be reached after this object is
    // gone and reads as null if the controller is destroyed first.
    const QPointer<TableController> controller = m_controller;
    // Captures locals of this coroutine by reference, so it is valid only inside it. The order
    // matters: m_closed is read only while the object is alive.
    const auto open = [&] { return alive && !m_closed; };
    try {
        auto readStaff = actingStaff();
        const ActingStaff staff = co_await std::move(readStaff);
        // The throw leads to the catch below, so a missing controller shows the same message as a
        // failed request.
        if (!controller)
            throw std::runtime_error("no table list");
        auto request = controller->bookTableByQr(token, staff.name, staff.waiterId);
        const Json result = co_await std::move(request);
        if (!qr_booking::succeeded(result)) {
            if (!open())
                co_return;
            const QString failure = qr_booking::messageOf(result, QStringLiteral("Table is already booked"));
            auto recheck = checkTableStatus(token);
            // The recheck comes before the error is set, because checkTableStatus clears and
            // rewrites m_errorMessage. In the other order the reason for the refusal would be
            // lost.
            co_await std::move(recheck);
            if (!open())
                co_return;
            setError(failure);
        } else {
            // Tested again because the controller may have been destroyed while the booking
            // request was awaited. The booking stands, so the prefill goes on without the accept.
            if (controller) {
                auto accept = controller->acceptTableByQr(staff.name, staff.waiterId,
                                                          qr_booking::bookedTarget(table, result, token));
                // The answer only goes to the log; the table is booked either way.
                const bool accepted = co_await std::move(accept);
                qCInfo(lcTables).noquote() << (accepted ? QStringLiteral("Booked table accepted")
                                                        : QStringLiteral("Booked table was not accepted"));
            }
            const QString number = qr_booking::prefillNumber(table, token);
            // Must stay ahead of the open() test, or closing the page early would leave the order
            // screen without its table and waiter.
            prefillOrder(number, staff.name);
            if (!open())
                co_return;
            showQrNotice(
                QStringLiteral("Table Booked & Assigned"),
                QStringLiteral("Table %1 has been booked and assigned to %2").arg(number, staff.name),
                qrSuccessGreen);
            auto pause = closeAfterPause();
            co_await std::move(pause);
        }
    } catch (const std::exception &error) {
        qCWarning(lcTables).noquote() << "Error booking table: " + errorText(error);
        if (open())
            setError(QStringLiteral("Failed to complete table booking and assignment."));
    }
    // After a completed pause the page is closed, so the busy flag stays raised and the controls
    // do not come back to life on a closing page.
    if (open())
        setFlag(m_isBooking, false);
}

// Unlike a booking, this stops as soon as the page is closed: before the request nothing is sent,
// and after it there is no prefill or notice.
QCoro::Task<void> QrTableBookState::acceptExistingOrder() {
    if (m_qrToken.isEmpty())
        co_return;
    const kit::Liveness alive(this);
    setFlag(m_isAccepting, true);
    setError(QString());
    const QString token = m_qrToken;
    const Json table = m_tableData.value_or(Json::object());
    const auto open = [&] { return alive && !m_closed; };
    try {
        auto readStaff = actingStaff();
        const ActingStaff staff = co_await std::move(readStaff);
        if (!open())
            co_return;
        // Stays false without a controller, which then takes the same path as a refused accept.
        bool accepted = false;
        if (m_controller) {
            auto accept = m_controller->acceptTableByQr(staff.name, staff.waiterId,
                                                        qr_booking::acceptTarget(table, token));
            accepted = co_await std::move(accept);
        }
        if (!open())
            co_return;
        if (accepted) {
            const QString number = qr_booking::prefillNumber(table, token);
            prefillOrder(number, staff.name);
            showQrNotice(QStringLiteral("Order Accepted"),
                         QStringLiteral("Table %1 accepted and assigned to %2").arg(number, staff.name),
                         qrSuccessGreen);
            auto pause = closeAfterPause();
            co_await std::move(pause);
        } else {
            auto recheck = checkTableStatus(token);
            // Shows the table's present state first; the failure text follows because the check
            // would overwrite it.
            co_await std::move(recheck);
            if (!open())
                co_return;
            setError(QStringLiteral("Failed to accept order. Please try again."));
        }
    } catch (const std::exception &error) {
        qCWarning(lcTables).noquote() << "Error accepting order: " + errorText(error);
        if (open())
            setError(QStringLiteral("Error accepting order: ") + errorText(error));
    }
    if (open())
        setFlag(m_isAccepting, false);
}

QCoro::Task<void> QrTableBookState::releaseTable() {
    if (m_qrToken.isEmpty())
        co_return;
    const kit::Liveness alive(this);
    setFlag(m_isReleasing, true);
    setError(QString());
    const QString token = m_qrToken;
    const auto open = [&] { return alive && !m_closed; };
    try {
        Json result = Json::object();
        if (m_controller) {
            auto request = m_controller->releaseTableByQr(token);
            result = co_await std::move(request);
        }
        if (!open())
            co_return;
        if (qr_booking::succeeded(result)) {
            showQrNotice(QStringLiteral("Table Released"),
                         qr_booking::messageOf(result, QStringLiteral("Table is now free and vacant")),
                         qrReleaseBlue);
            // The page stays open after a release, so the table is read again to replace the state
            // and staff name shown before it.
            auto recheck = checkTableStatus(token);
            co_await std::move(recheck);
        } else {
            setError(qr_booking::messageOf(result, QStringLiteral("Failed to release table")));
        }
    } catch (const std::exception &error) {
        qCWarning(lcTables).noquote() << "Error releasing table: " + errorText(error);
        if (open())
            setError(QStringLiteral("Error releasing table."));
    }
    // Reached after success, refusal and exception alike, so an open page gets its controls back.
    if (open())
        setFlag(m_isReleasing, false);
}
