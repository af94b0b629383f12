#pragma once

#include <functional>

// On-device translation of the platform. The desktop has none: the web services translate instead,
// so the model-state callbacks are never called here.
class MlKitTranslationAdapter {
public:
    using ModelState = std::function<void(bool)>;

    void init(ModelState onModelReady, ModelState onDownloadingModel);
    void close();
};
