#pragma once
// Figures of the "Model Propertires" window that the model does not store.

#include "model/Model.h"

namespace velmora {

// Mean area of the triangles over the working vertices (0 without triangles).
double AverageTriangleArea(const TCompleteModel& model);

} // namespace velmora
