/*
 * Turns a request kind into its log text.
 */
#include "core/services/api/api_type.h"

QString apiTypeText(APIType type) {
    switch (type) {
    case APIType::get:
        return QStringLiteral("APIType.get");
    case APIType::post:
        return QStringLiteral("APIType.post");
    case APIType::put:
        return QStringLiteral("APIType.put");
    case APIType::delete_:
        return QStringLiteral("APIType.delete");
    case APIType::patch:
        return QStringLiteral("APIType.patch");
    case APIType::multipart:
        return QStringLiteral("APIType.multipart");
    }
    // Reached only by a value outside the enum; having no default case lets compilers warn about a
    // forgotten kind.
    return {};
}
