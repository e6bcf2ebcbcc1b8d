#pragma once
// Numbers as the editor writes them in read-outs, fields and reports.

#include <string>

namespace velmora {

// General format with the given significant digits ("1.5", "-0.25", "1e+06"); zero is "0",
// never "-0".
std::string FormatGeneral(double value, int digits);

} // namespace velmora
