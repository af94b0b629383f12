#pragma once

#include "core/json_fields/json_fields.h"
#include "core/records/addon_model.h"

#include <QString>

#include <optional>

// What the add-on dialog decides without a screen or the back office.
namespace addon_form {

using Json = json_fields::Json;

struct Values {
    std::optional<AddonModel> editing;
    QString name;
    QString nameAr;
    QString description;
    QString descriptionAr;
    QString price;
    QString min;
    QString max;
    int groupId = 1;
    int status = 1;
};

struct Failure {
    QString title;
    QString message;
    // The default notice look, else red with white text.
    bool plain = false;
};

// The price field's text for a stored amount: whole amounts without decimals, others in their
// shortest form, nothing when not above 0.
QString priceText(double amount);
// A limit field's text: empty below 1.
QString limitText(qint64 limit);
// A limit as typed: empty is 0; otherwise one whole number from 0 to 999, none for anything else.
std::optional<qint64> limitOf(const QString &text);

// The first check the form fails, in the dialog's order; `currency` closes the price message.
std::optional<Failure> firstFailedCheck(const Values &values, const QString &currency);
// The save body, its keys in the order the back office is sent them.
Json saveBody(const Values &values);

} // namespace addon_form
