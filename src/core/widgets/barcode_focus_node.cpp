#include "core/widgets/barcode_focus_node.h"

#include "core/services/barcode_scanner_service.h"

#include <QQuickWindow>

BarcodeFocusNode::BarcodeFocusNode(QQuickItem *parent)
    : QQuickItem(parent) {
    setObjectName(QStringLiteral("GlobalBarcodeFocus"));
    setActiveFocusOnTab(false);
    // Presses are watched, never taken: on empty areas through the item itself, elsewhere through
    // the children's filter.
    setAcceptedMouseButtons(Qt::AllButtons);
    setAcceptTouchEvents(true);
    setFiltersChildMouseEvents(true);
    // The page wrapper stands on the main window: the one whose keys the scanner reads.
    connect(this, &QQuickItem::windowChanged, this, [](QQuickWindow *window) {
        if (window)
            BarcodeScannerService::setMainWindow(window);
    });
}

void BarcodeFocusNode::componentComplete() {
    QQuickItem::componentComplete();
    if (window())
        BarcodeScannerService::setMainWindow(window());
    ensureFocusAfterNextFrame();
}

void BarcodeFocusNode::ensureFocus() {
    QQuickWindow *shown = window();
    if (!shown)
        return;
    QQuickItem *focused = shown->activeFocusItem();
    if (!focused || focused == shown->contentItem())
        forceActiveFocus(Qt::OtherFocusReason);
}

void BarcodeFocusNode::ensureFocusAfterNextFrame() {
    QQuickWindow *shown = window();
    if (!shown) {
        // Not on a window yet: the first frame after it is put on one.
        if (!m_pendingFrame)
            m_pendingFrame = connect(this, &QQuickItem::windowChanged, this, [this] {
                disconnect(m_pendingFrame);
                ensureFocusAfterNextFrame();
            });
        return;
    }
    if (m_pendingFrame)
        return;
    m_pendingFrame = connect(
        shown, &QQuickWindow::frameSwapped, this,
        [this] {
            disconnect(m_pendingFrame);
            ensureFocus();
        },
        Qt::QueuedConnection);
    shown->update();
}

void BarcodeFocusNode::forward(QKeyEvent *event) {
    if (auto *scanner = BarcodeScannerService::to())
        scanner->handleKeyEvent(*event);
    // The answer is the first delivery's: this one goes on up the focus chain.
    event->ignore();
}

void BarcodeFocusNode::keyPressEvent(QKeyEvent *event) {
    forward(event);
}

void BarcodeFocusNode::keyReleaseEvent(QKeyEvent *event) {
    forward(event);
}

void BarcodeFocusNode::mousePressEvent(QMouseEvent *event) {
    ensureFocusAfterNextFrame();
    event->ignore();
}

void BarcodeFocusNode::touchEvent(QTouchEvent *event) {
    if (event->type() == QEvent::TouchBegin)
        ensureFocusAfterNextFrame();
    event->ignore();
}

bool BarcodeFocusNode::childMouseEventFilter(QQuickItem *, QEvent *event) {
    const auto type = event->type();
    if (type == QEvent::MouseButtonPress || type == QEvent::TouchBegin)
        ensureFocusAfterNextFrame();
    return false;
}
