#pragma once

#include <QHash>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <memory>

class QQmlEngine;
class QTranslator;

class QQmlEngine;
class QJSEngine;

namespace kit {

// Texts by key in the language in force. Screens write qsTrId("key"): a translator installed in the
// application answers those, and every attached engine re-evaluates its bindings when the language
// or a text changes.
class Translator : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QString language READ language NOTIFY languageChanged)
    Q_PROPERTY(QString languageCode READ languageCode NOTIFY languageChanged)
    Q_PROPERTY(bool rightToLeft READ rightToLeft NOTIFY languageChanged)
public:
    using TextMap = QHash<QString, QString>;
    using Parameters = QList<QPair<QString, QString>>;

    static Translator &instance();
    static Translator *create(QQmlEngine *, QJSEngine *);
    ~Translator() override;

    // Adds each locale's map (replacing a map of the same locale), then sets the language in force.
    void install(const QMap<QString, TextMap> &table, const QString &language,
                 const QString &fallback = QStringLiteral("en_US"));
    // Locale code such as "en_US" or "ar_SA"; an empty code means no language in force.
    void setLanguage(const QString &locale);
    // Overwrites some texts of one locale, live.
    void patch(const QString &locale, const TextMap &texts);
    // Whether a map of texts for `locale` is installed.
    bool hasLocale(const QString &locale) const { return m_table.contains(locale); }

    QString language() const { return m_language; }
    QString languageCode() const { return m_language.section(QLatin1Char('_'), 0, 0); }
    bool rightToLeft() const;

    Q_INVOKABLE QString text(const QString &key) const;
    QString text(const QString &key, const Parameters &parameters) const;
    // For QML: fills "@name" placeholders of an already looked-up text.
    Q_INVOKABLE QString fill(const QString &text, const QVariantMap &parameters) const;
    static QString fillParameters(QString text, const Parameters &parameters);

    // The text of `key`, or none when neither the language in force nor the fallback has it.
    std::optional<QString> lookup(const QString &key) const;

    void attach(QQmlEngine *engine);
    // Tests: no table, no language.
    void reset();

signals:
    void languageChanged();
    void textsChanged();

private:
    explicit Translator(QObject *parent = nullptr);
    void refreshScreens();

    QMap<QString, TextMap> m_table;
    QString m_language;
    QString m_fallback = QStringLiteral("en_US");
    QList<QPointer<QQmlEngine>> m_engines;
    std::unique_ptr<QTranslator> m_keyTranslator;
};

// The text of `key` in the language in force.
inline QString translated(const QString &key) {
    return Translator::instance().text(key);
}

} // namespace kit
