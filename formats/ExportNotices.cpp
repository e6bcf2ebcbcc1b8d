/*
 * Puts an export's notices to the user one at a time, stopping at a refusal or at an answer other
 * than Yes, so later notices stay unseen; an empty list confirms the export.
 */
#include "formats/ExportNotices.h"

namespace velmora {

bool ConfirmExport(const std::vector<ExportNotice>& notices, Platform& platform) {
    for (const ExportNotice& n : notices) {
        switch (n.kind) {
        case ExportNotice::Kind::Refusal:
            platform.ShowMessage(n.title, n.text);
            return false;
        case ExportNotice::Kind::Warning:
            platform.ShowMessage(n.title, n.text);
            break;
        case ExportNotice::Kind::Question:
            if (platform.AskYesNo(n.title, n.text) != Answer::Yes)
                return false;
            break;
        }
    }
    return true;
}

} // namespace velmora
