#pragma once

#include "core/platform/translation/ml_kit_translation_adapter.h"
#include "kit/controller.h"

#include <QString>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <optional>

// English-to-Arabic machine translation for the inventory forms: two web services asked in turn,
// the first acceptable answer winning. Never fails its caller: no usable answer is none.
class TranslationService : public kit::Controller {
    Q_OBJECT
    Q_PROPERTY(bool isModelReady READ isModelReady NOTIFY modelStateChanged)
    Q_PROPERTY(bool isDownloadingModel READ isDownloadingModel NOTIFY modelStateChanged)
public:
    static constexpr std::chrono::milliseconds defaultFirstTimeout{7000};
    static constexpr std::chrono::milliseconds defaultSecondTimeout{6000};

    using kit::Controller::Controller;

    static TranslationService *to();

    // The Arabic text; "" for a blank input, without any request; none when no service answered usably.
    QCoro::Task<std::optional<QString>> translate(QString text);

    void setTimeouts(std::chrono::milliseconds first, std::chrono::milliseconds second);

    bool isModelReady() const { return m_isModelReady; }
    bool isDownloadingModel() const { return m_isDownloadingModel; }

    void onInit() override;
    void onClose() override;

signals:
    void modelStateChanged();

private:
    QCoro::Task<std::optional<QString>> translateViaMyMemoryApi(QString text);
    void setModelState(bool &flag, bool value);

    MlKitTranslationAdapter m_adapter;
    bool m_isModelReady = false;
    bool m_isDownloadingModel = false;
    std::chrono::milliseconds m_firstTimeout = defaultFirstTimeout;
    std::chrono::milliseconds m_secondTimeout = defaultSecondTimeout;
};
