#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

// The text of one input field, owned by a controller: the field shows `text` and writes back what
// is typed, and the controller reads, clears or listens to it.
class TextHolder : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by controllers")
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)
public:
    using QObject::QObject;

    QString text() const { return m_text; }
    void setText(const QString &text) {
        if (text == m_text)
            return;
        m_text = text;
        emit textChanged();
    }
    void clear() { setText(QString()); }

signals:
    void textChanged();

private:
    QString m_text;
};
