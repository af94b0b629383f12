#pragma once

class OrderController;

// The registered order controller for a checkout form's state; logged under `form` when there is none,
// and the form then shows empty values and sends nothing.
OrderController *checkoutFormController(const char *form);
