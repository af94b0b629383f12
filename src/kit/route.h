#pragma once

#include <QString>
#include <QUrl>

#include <functional>
#include <vector>

namespace kit {

// A binding registers (lazily) the controllers its route's screen needs.
using Binding = std::function<void()>;

struct Route {
    QString name;
    QUrl page;
    std::vector<Binding> bindings;
};

} // namespace kit
