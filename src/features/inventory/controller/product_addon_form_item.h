/*
 * Declares an editable add-on row that QML binds to but cannot create. Its texts live in
 * TextHolder children whose pointers stay the same for the row's life, while the status and the
 * translating state are properties with change signals. English edits go to the row's own
 * TranslationPair, which works on the two name holders; dispose() must stop that pair before the
 * row is freed.
 */
#pragma once

#include "core/json_fields/json_fields.h"
#include "core/utils/text_holder.h"
#include "features/inventory/controller/translation_pair.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <qcoro/qcorotask.h>

// One editable add-on row of an add-on product, with its own name translation.
class ProductAddonFormItem : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the inventory controller")
    Q_PROPERTY(TextHolder *nameController READ nameController CONSTANT)
    Q_PROPERTY(TextHolder *nameArController READ nameArController CONSTANT)
    Q_PROPERTY(TextHolder *priceController READ priceController CONSTANT)
    Q_PROPERTY(TextHolder *minController READ minController CONSTANT)
    Q_PROPERTY(TextHolder *maxController READ maxController CONSTANT)
    Q_PROPERTY(QString status READ status WRITE setStatus NOTIFY statusChanged)
    Q_PROPERTY(bool isTranslating READ isTranslating NOTIFY isTranslatingChanged)
public:
    // The starting content of a row. The defaults describe a blank one: no names, price 0, limits
    // 0 to 1, status Active.
    struct Values {
        qint64 max = 1;
        qint64 min = 0;
        QString name;
        QString nameAr;
        double price = 0;
        QString status = QStringLiteral("Active");
    };

    // Copies the values into the row's fields; later edits do not reach the caller's `values`.
    explicit ProductAddonFormItem(const Values &values, QObject *parent = nullptr);

    TextHolder *nameController() const { return m_name; }
    TextHolder *nameArController() const { return m_nameAr; }
    TextHolder *priceController() const { return m_price; }
    TextHolder *minController() const { return m_min; }
    TextHolder *maxController() const { return m_max; }
    QString status() const { return m_status; }
    void setStatus(const QString &status);
    bool isTranslating() const { return m_translation->isTranslating(); }
    bool isNameTranslationWaiting() const { return m_translation->isWaiting(); }
    QString lastAutoNameAr() const { return m_translation->lastAutoText(); }

    // Meant for typed edits: it leaves it to the pair whether and when a translation follows,
    // unlike translateNameNow(), which forces one.
    Q_INVOKABLE void onNameEnChanged(const QString &text) { m_translation->onEnglishChanged(text); }
    QCoro::Task<void> translateName(bool force = false) { return m_translation->translate(force); }
    // The translate control: replaces the Arabic name whatever it holds.
    Q_INVOKABLE void translateNameNow();

    // The row for the save request.
    json_fields::Json toJson() const;
    // Stops the row's translation: nothing it started writes into it any more.
    void dispose();

signals:
    void statusChanged();
    void isTranslatingChanged();

private:
    // Children of the row, freed with it. The name holders are declared before m_translation
    // because members are initialised in this order and the pair is given both of them.
    TextHolder *m_name;
    TextHolder *m_nameAr;
    TextHolder *m_price;
    TextHolder *m_min;
    TextHolder *m_max;
    QString m_status;
    TranslationPair *m_translation;
};
