/*
 * Reads both checkout lists strictly: one element that is not an object raises and discards the
 * whole reply, unlike the cart, where a bad row is skipped.
 */
#include "features/order/models/checkout_sources_response.h"

using namespace json_fields;

CheckoutSourcesResponse CheckoutSourcesResponse::fromJson(const Json &data) {
    requireObject(data, "the checkout sources");
    CheckoutSourcesResponse response;
    for (const Json &element : listMember(data, "orderspaymode"))
        response.orderspaymode.append(PayModeModel::fromJson(requireObject(element, "a payment method")));
    for (const Json &element : listMember(data, "ordersource"))
        response.ordersource.append(OrderSourceModel::fromJson(requireObject(element, "an order source")));
    return response;
}
