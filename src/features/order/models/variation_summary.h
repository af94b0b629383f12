#pragma once

#include "features/variations/models/variation_attribute_model.h"

#include <QList>
#include <QString>

#include <optional>

// Whether a variation summary such as "Color: Red · Size: M" describes the attributes: as many values
// as attributes, each value found, under its own name when every part of the summary names one.
bool summaryDescribesAttributes(const std::optional<QString> &summary,
                                const QList<VariationAttributeModel> &attributes);
