#pragma once
// Text crossing between the logic (UTF-8 std::string) and the widgets.

#include <string>
#include <string_view>

#include <QString>

namespace velmora {

inline QString Q(std::string_view s) { return QString::fromUtf8(s.data(), qsizetype(s.size())); }
inline QString Q(const std::string& s) { return QString::fromStdString(s); }
inline QString Q(const char* s) { return QString::fromUtf8(s); }

} // namespace velmora
