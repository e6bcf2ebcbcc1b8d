/*
 * ShowFileResult prints first, and its return value decides whether the caller's failure line and
 * any failed check follow on standard error.
 */
#include "cli/FileMessages.h"

#include <iostream>

#include "formats/FileReport.h"

namespace velmora::cli {

bool ReportFileResult(const FileResult& result, Platform& platform, const std::string& failure) {
    if (ShowFileResult(result, platform))
        return true;
    std::cerr << WithReason(failure, result) << '\n';
    if (!result.detail.empty())
        std::cerr << "Failed check: " << result.detail << '\n';
    return false;
}

} // namespace velmora::cli
