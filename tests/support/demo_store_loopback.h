#pragma once

#include "support/fake_back_office.h"
#include "support/test_pictures.h"

#include <QColor>
#include <QDir>
#include <QFile>
#include <QRegularExpression>

namespace testing_support {

// The demo store's sign-in replies with its website at the fake, and every picture its replies name
// served by the fake too, so nothing but loopback is dialled; false when a fixture cannot be read.
// Reads VALDRIN_FIXTURES_DIR: a test including it calls valdrin_use_fixtures.
inline bool serveDemoStoreFromLoopback(FakeBackOffice &office) {
    const QString dir = QStringLiteral(VALDRIN_FIXTURES_DIR "/demo_store/");
    const QList<QPair<QString, QString>> sessionReplies{
        {QStringLiteral("/api/v1/login"), QStringLiteral("login.json")},
        {QStringLiteral("/api/v1/me"), QStringLiteral("me.json")},
        {QStringLiteral("/pos/api/mobile/login-by-master"), QStringLiteral("store_login.json")},
        {QStringLiteral("/pos/api/mobile/sso-login"), QStringLiteral("store_login.json")}};
    for (const auto &[path, file] : sessionReplies) {
        QFile body(dir + file);
        if (!body.open(QIODevice::ReadOnly))
            return false;
        const QByteArray text =
            body.readAll().replace("https://demo-cafe.example.test", office.baseUrl().toUtf8());
        office.script("POST", path, FakeBackOffice::Reply::text(text, "application/json"));
    }
    const QByteArray png = pngBytes({4, 4}, QColor("#93C5FD"));
    const QRegularExpression picture(QStringLiteral("\"(uploads/[^\"]+)\""));
    for (const QFileInfo &file : QDir(dir).entryInfoList({QStringLiteral("*.json")})) {
        QFile json(file.filePath());
        if (!json.open(QIODevice::ReadOnly))
            return false;
        auto found = picture.globalMatch(QString::fromUtf8(json.readAll()));
        while (found.hasNext())
            office.script("GET", QLatin1Char('/') + found.next().captured(1),
                          FakeBackOffice::Reply::text(png, "image/png"));
    }
    return true;
}

} // namespace testing_support
