#pragma once

#include "core/database/database_helper.h"
#include "core/platform/secure/token_vault.h"
#include "core/platform/storage/app_storage.h"
#include "features/order/repository/order_repository_impl.h"
#include "support/await_task.h"
#include "support/fake_back_office.h"
#include "support/fake_back_office_session.h"
#include "support/memory_token_vault.h"
#include "support/test_support.h"

#include <memory>

// What the order-repository tests start each test with: a fresh kit and session store, the fake back
// office, an empty offline cart queue and a repository on the real database.
class OrderRepositorySession {
protected:
    std::unique_ptr<FakeBackOffice> m_office;
    std::unique_ptr<OrderRepositoryImpl> m_repository;

    void startSession() {
        testing_support::resetKit();
        AppStorage::preferences().clearExcept();
        m_office = testing_support::startFakeBackOffice();
        testing_support::awaitTask(DatabaseHelper::instance().clearOfflineCart());
        m_repository = std::make_unique<OrderRepositoryImpl>(DatabaseHelper::instance());
    }

    void endSession() {
        m_repository.reset();
        m_office.reset();
    }
};
