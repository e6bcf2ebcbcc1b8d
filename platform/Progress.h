#pragma once
// A progress display a long command reports to; the platform shows it.

#include <string>

namespace velmora {

class ProgressDisplay {
public:
    virtual ~ProgressDisplay() = default;
    virtual void SetLabel(const std::string& label) = 0;
    virtual void SetRange(int maximum) = 0;
    virtual void SetPosition(int position) = 0;
};

} // namespace velmora
