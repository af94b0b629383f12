#pragma once

#include "block_watch.h"
#include "support/fake_back_office.h"
#include "support/fake_catalogue_back_office.h"

#include <QElapsedTimer>
#include <QObject>
#include <QThread>

#include <ctime>
#include <functional>
#include <memory>

// The fake back office on a thread of its own, so its serving does not count as the client's work.
// Everything the client reaches, pictures included, is the fake.
struct RemoteBackOffice {
    QThread thread;
    std::unique_ptr<FakeBackOffice> office;
    // Made by the set-up of a benchmark that serves a paged catalogue.
    std::unique_ptr<FakeCatalogueBackOffice> catalogue;

    // `setUp` runs on the serving thread once the fake stands, to give it what it serves.
    explicit RemoteBackOffice(const std::function<void(RemoteBackOffice &)> &setUp) {
        thread.start();
        onThread([this, &setUp] {
            office = std::make_unique<FakeBackOffice>();
            setUp(*this);
        });
        qputenv("VALDRIN_BACKOFFICE_URL", office->baseUrl().toUtf8());
        qputenv("VALDRIN_WEBSITE_URL", office->baseUrl().toUtf8());
    }
    ~RemoteBackOffice() {
        onThread([this] {
            catalogue.reset();
            office.reset();
        });
        thread.quit();
        thread.wait();
    }
    template <typename F> void onThread(F work) {
        QObject context;
        context.moveToThread(&thread);
        QMetaObject::invokeMethod(&context, std::move(work), Qt::BlockingQueuedConnection);
    }
    // CPU time the serving thread has used so far.
    double serverCpuMs() {
        double used = 0;
        onThread([&used] { used = cpuMs(CLOCK_THREAD_CPUTIME_ID); });
        return used;
    }
    QString cataloguePageUrl(int page) const {
        return office->url(QStringLiteral("/pos/api/mobile/fetch-products?page=%1").arg(page));
    }
};

// Wall time and the CPU of every client thread (the process less the fake's serving thread).
struct ClientMeter {
    RemoteBackOffice &remote;
    QElapsedTimer wall;
    double processStart = cpuMs(CLOCK_PROCESS_CPUTIME_ID);
    double serverStart = remote.serverCpuMs();
    explicit ClientMeter(RemoteBackOffice &served)
        : remote(served) {
        wall.start();
    }
    double wallMs() const { return double(wall.nsecsElapsed()) / 1e6; }
    double clientCpuMs() const {
        return cpuMs(CLOCK_PROCESS_CPUTIME_ID) - processStart - (remote.serverCpuMs() - serverStart);
    }
};
