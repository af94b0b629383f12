/*
 * Looks texts up by key in per-locale tables and feeds them to Qt's translation system. A qsTrId
 * call reaches KeyTranslator, which asks lookup for the language in force and then the fallback.
 * Changing the language or patching texts emits a signal and then retranslates the attached
 * engines, so open screens pick up the new texts. Engines attach when QML creates the singleton,
 * and they share one instance.
 */
#include "kit/translator.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QJSEngine>
#include <QQmlEngine>
#include <QTranslator>

#include <optional>

namespace kit {

namespace {

// Answers qsTrId look-ups (no context) from the live table; everything else (Qt's own texts) is
// left to Qt.
class KeyTranslator : public QTranslator {
public:
    explicit KeyTranslator(const Translator &owner)
        : m_owner(owner) {}

    QString translate(const char *context, const char *sourceText, const char *, int) const override {
        // qsTrId passes the key as source text with no context; a null result sends Qt on to its
        // other translators.
        if ((context && *context) || !sourceText)
            return {};
        auto text = m_owner.lookup(QString::fromUtf8(sourceText));
        if (!text)
            return {};
        // An empty text is a real answer; a null one would make Qt show the key.
        return text->isNull() ? QStringLiteral("") : *text;
    }

    bool isEmpty() const override { return false; }

private:
    const Translator &m_owner;
};

const QStringList rightToLeftLanguages{"ar", "fa", "he", "ps", "ur"};

} // namespace

Translator::Translator(QObject *parent)
    : QObject(parent)
    , m_keyTranslator(std::make_unique<KeyTranslator>(*this)) {}

Translator::~Translator() {
    if (QCoreApplication::instance())
        QCoreApplication::removeTranslator(m_keyTranslator.get());
}

Translator &Translator::instance() {
    static auto *translator = new Translator;
    return *translator;
}

Translator *Translator::create(QQmlEngine *engine, QJSEngine *) {
    auto *translator = &instance();
    // The object is static and shared between engines, so no QML engine may take ownership and
    // delete it.
    QJSEngine::setObjectOwnership(translator, QJSEngine::CppOwnership);
    translator->attach(engine);
    return translator;
}

void Translator::install(const QMap<QString, TextMap> &table, const QString &language,
                         const QString &fallback) {
    if (QCoreApplication::instance())
        QCoreApplication::installTranslator(m_keyTranslator.get());
    for (auto it = table.begin(); it != table.end(); ++it)
        m_table.insert(it.key(), it.value());
    m_fallback = fallback;
    // Clearing the language gets setLanguage past its early return: installing a new table for
    // "en_US" while "en_US" is in force would otherwise leave the screens on the old texts.
    m_language.clear();
    setLanguage(language);
}

void Translator::setLanguage(const QString &locale) {
    if (locale == m_language)
        return;
    m_language = locale;
    if (qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        QGuiApplication::setLayoutDirection(rightToLeft() ? Qt::RightToLeft : Qt::LeftToRight);
    emit languageChanged();
    refreshScreens();
}

void Translator::patch(const QString &locale, const TextMap &texts) {
    // A locale with no map yet gets one here, so hasLocale is true for it from now on.
    auto &map = m_table[locale];
    for (auto it = texts.begin(); it != texts.end(); ++it)
        map.insert(it.key(), it.value());
    emit textsChanged();
    refreshScreens();
}

bool Translator::rightToLeft() const {
    return rightToLeftLanguages.contains(languageCode());
}

std::optional<QString> Translator::lookup(const QString &key) const {
    // Without a language in force the fallback is not consulted either, and text returns the key
    // itself.
    if (m_language.isEmpty())
        return std::nullopt;
    auto current = m_table.constFind(m_language);
    if (current != m_table.constEnd()) {
        auto text = current->constFind(key);
        if (text != current->constEnd())
            return *text;
    }
    auto fallback = m_table.constFind(m_fallback);
    if (fallback != m_table.constEnd()) {
        auto text = fallback->constFind(key);
        if (text != fallback->constEnd())
            return *text;
    }
    return std::nullopt;
}

QString Translator::text(const QString &key) const {
    return lookup(key).value_or(key);
}

QString Translator::text(const QString &key, const Parameters &parameters) const {
    return fillParameters(text(key), parameters);
}

QString Translator::fill(const QString &text, const QVariantMap &parameters) const {
    Parameters ordered;
    for (auto it = parameters.begin(); it != parameters.end(); ++it)
        ordered.append({it.key(), it.value().toString()});
    return fillParameters(text, ordered);
}

QString Translator::fillParameters(QString text, const Parameters &parameters) {
    // Pairs are applied in turn: "@a of @b" with a=2 and b=5 becomes "2 of @b", then "2 of 5".
    for (const auto &[name, value] : parameters)
        text.replace(QLatin1Char('@') + name, value);
    return text;
}

void Translator::attach(QQmlEngine *engine) {
    if (!engine || m_engines.contains(engine))
        return;
    m_engines.append(engine);
}

void Translator::refreshScreens() {
    // Engines destroyed since the last refresh have left null pointers here, which must go before
    // the loop calls through them.
    m_engines.removeAll(nullptr);
    for (const auto &engine : std::as_const(m_engines))
        engine->retranslate();
}

void Translator::reset() {
    m_table.clear();
    m_language.clear();
    m_fallback = QStringLiteral("en_US");
    emit languageChanged();
}

} // namespace kit
