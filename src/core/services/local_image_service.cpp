#include "core/services/local_image_service.h"

QCoro::Task<void> LocalImageService::init() { co_return; }
