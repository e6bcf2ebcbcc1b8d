/*
 * Formats through snprintf's %g, after replacing negative zero, which compares equal to 0, by
 * plain zero.
 */
#include "model/NumberText.h"

#include <cstdio>

namespace velmora {

std::string FormatGeneral(double value, int digits) {
    if (value == 0)
        value = 0; // no "-0"
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*g", digits, value);
    return buf;
}

} // namespace velmora
