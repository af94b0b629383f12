#pragma once

#include "kit/controller.h"
#include "kit/scheduler.h"

#include <QPointer>
#include <QString>
#include <QWindow>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <optional>

class QKeyEvent;

// Keyboard-wedge barcode input. Sees every key event of the application before the focus item
// does, tells a scanner's fast bursts from typing by the time between keys, and hands a finished
// code to each registered `ScannedBarcodeHandler` in turn (the cart engine, then the garments), then
// to a "not found" notice.
class BarcodeScannerService : public kit::Controller {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds burstGap{350};
    static constexpr std::chrono::milliseconds fastKeyLimit{45};
    static constexpr std::chrono::milliseconds finishDelay{150};
    static constexpr int notFoundDurationMs = 2000;

    using kit::Controller::Controller;
    ~BarcodeScannerService() override;

    // The registered instance, or none.
    static BarcodeScannerService *to();

    // The program's main window, named by its page wrapper: the scanner reads the keys of that window
    // alone, and leaves those of any other (the picture file dialog's) to it. Until one is named it
    // reads every window's keys.
    static void setMainWindow(QWindow *window);

    void onInit() override;
    void onClose() override;

    // True when the key is the scanner's and must not reach the focused control.
    bool handleKeyEvent(const QKeyEvent &event);

    // The text a key stands for by its position on the keyboard (USB HID usage), whatever the layout.
    static std::optional<QString> mapPhysicalKeyToAscii(quint32 nativeScanCode, bool shiftHeld);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool isScannerWorkflowActive() const;
    bool isEditableFocused() const;
    void clearFocus() const;
    static bool isTerminator(const QKeyEvent &event);
    static bool isAltKey(int key);
    static std::optional<QChar> digitOf(const QKeyEvent &event);
    static std::optional<QString> extractCharFromKeyEvent(const QKeyEvent &event);
    bool finishAltCode();
    void appendChar(const QString &character);
    bool finishAndTrigger();
    static QCoro::Task<void> triggerBarcodeProcess(QString code);
    void cancelTimers();

    QString m_scanBuffer;
    QString m_altCodeBuffer;
    bool m_isAltHeld = false;
    std::optional<qint64> m_lastKeyTime;
    int m_fastKeyCount = 0;
    kit::Scheduler::TimerId m_idleTimer = kit::Scheduler::NoTimer;
    kit::Scheduler::TimerId m_finishTimer = kit::Scheduler::NoTimer;
    size_t m_lastEventHash = 0;
    bool m_installed = false;
    static inline QPointer<QWindow> s_mainWindow;
};
