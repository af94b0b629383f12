#pragma once

#include "core/json_fields/json_fields.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <optional>

class TableController;

// One opening of the QR booking page: the scanned token, the table the back office named for it and
// the action under way. Once the page is closed (or this object is gone) an answer changes nothing
// here; the list's reloads and a done booking's accept and order prefill still happen.
class QrTableBookState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by TableDialogs")
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY changed)
    Q_PROPERTY(bool isBooking READ isBooking NOTIFY changed)
    Q_PROPERTY(bool isAccepting READ isAccepting NOTIFY changed)
    Q_PROPERTY(bool isReleasing READ isReleasing NOTIFY changed)
    Q_PROPERTY(QString qrToken READ qrToken NOTIFY changed)
    Q_PROPERTY(QString manualCode READ manualCode WRITE setManualCode NOTIFY changed)
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY changed)
    Q_PROPERTY(bool hasTable READ hasTable NOTIFY changed)
    Q_PROPERTY(QString tableName READ tableName NOTIFY changed)
    Q_PROPERTY(QString branchName READ branchName NOTIFY changed)
    Q_PROPERTY(QString capacity READ capacity NOTIFY changed)
    Q_PROPERTY(QString staffName READ staffName NOTIFY changed)
    // "available", "pending" or "active"; empty without a table.
    Q_PROPERTY(QString state READ stateName NOTIFY changed)
    Q_PROPERTY(QString stateTitle READ stateTitle NOTIFY changed)
    Q_PROPERTY(QString stateText READ stateText NOTIFY changed)
    Q_PROPERTY(bool canRelease READ canRelease NOTIFY changed)
public:
    // The pause between a done booking's notice and the page closing.
    static constexpr std::chrono::milliseconds closeDelay{600};

    explicit QrTableBookState(TableController *controller, QObject *parent = nullptr);

    bool isLoading() const { return m_isLoading; }
    bool isBooking() const { return m_isBooking; }
    bool isAccepting() const { return m_isAccepting; }
    bool isReleasing() const { return m_isReleasing; }
    QString qrToken() const { return m_qrToken; }
    QString manualCode() const { return m_manualCode; }
    void setManualCode(const QString &text);
    QString errorMessage() const { return m_errorMessage; }
    bool hasTable() const { return m_tableData.has_value(); }
    const std::optional<json_fields::Json> &tableData() const { return m_tableData; }
    QString tableName() const;
    QString branchName() const;
    QString capacity() const;
    QString staffName() const;
    QString stateName() const;
    QString stateTitle() const;
    QString stateText() const;
    bool canRelease() const;
    bool isOpen() const { return !m_closed; }

    // The controls: each starts its operation without waiting for it.
    Q_INVOKABLE void scan();
    // The manual field's text, trimmed, when not blank.
    Q_INVOKABLE void submitManualCode();
    Q_INVOKABLE void processScannedValue(const QString &text);
    Q_INVOKABLE void recheck();
    Q_INVOKABLE void book();
    Q_INVOKABLE void acceptExisting();
    Q_INVOKABLE void release();
    Q_INVOKABLE void reset();
    // Back arrow and Cancel: closes without a result, also while an operation runs.
    Q_INVOKABLE void cancel();

    QCoro::Task<void> openCameraScanner();
    QCoro::Task<void> checkTableStatus(QString token);
    QCoro::Task<void> confirmBookingAndAccept();
    QCoro::Task<void> acceptExistingOrder();
    QCoro::Task<void> releaseTable();

signals:
    void changed();
    // The page is to close; true after a done booking or accept.
    void finished(bool result);

private:
    void close(bool result);
    void setFlag(bool &flag, bool on);
    void setError(const QString &message);
    // The page closes with true after the pause, unless it was closed meanwhile.
    QCoro::Task<void> closeAfterPause();

    QPointer<TableController> m_controller;
    bool m_isLoading = false;
    bool m_isBooking = false;
    bool m_isAccepting = false;
    bool m_isReleasing = false;
    bool m_closed = false;
    QString m_qrToken;
    QString m_manualCode;
    QString m_errorMessage;
    std::optional<json_fields::Json> m_tableData;
};
