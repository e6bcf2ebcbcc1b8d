#pragma once
// Text crossing between the logic (UTF-8 std::string) and the widgets.

#include <string>

#include <QString>

namespace velmora {

inline QString Q(const std::string& s) { return QString::fromStdString(s); }

} // namespace velmora
