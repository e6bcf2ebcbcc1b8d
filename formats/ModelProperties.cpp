/*
 * Averages triangle areas, taking each as half the length of the cross product of two edges, over
 * the working vertices rather than a stored frame.
 */
#include "formats/ModelProperties.h"

#include <cmath>

namespace velmora {

double AverageTriangleArea(const TCompleteModel& m) {
    if (m.tris.empty())
        return 0.0;
    double total = 0.0;
    for (const auto& t : m.tris) {
        bool inRange = true;
        for (int16_t v : t.vert)
            inRange = inRange && v >= 0 && std::size_t(v) < m.workVerts.size();
        // A triangle with a corner outside the working vertices adds no area but still counts in
        // the divisor.
        if (!inRange)
            continue;
        const Vector3 a = m.workVerts[std::size_t(t.vert[0])].Pos();
        const Vector3 b = m.workVerts[std::size_t(t.vert[1])].Pos();
        const Vector3 c = m.workVerts[std::size_t(t.vert[2])].Pos();
        // Edges from corner a, in double to limit rounding; perpendicular edges of 3 and 4 give a
        // cross product of length 12, so an area of 6.
        const double e1x = double(b.x) - a.x, e1y = double(b.y) - a.y, e1z = double(b.z) - a.z;
        const double e2x = double(c.x) - a.x, e2y = double(c.y) - a.y, e2z = double(c.z) - a.z;
        const double nx = e1y * e2z - e1z * e2y;
        const double ny = e1z * e2x - e1x * e2z;
        const double nz = e1x * e2y - e1y * e2x;
        total += 0.5 * std::sqrt(nx * nx + ny * ny + nz * nz);
    }
    return total / double(m.tris.size());
}

} // namespace velmora
