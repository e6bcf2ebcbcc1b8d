/*
 * Moves undo limits between the application's three lists and one shared panel, and holds the
 * rules for the base path and for "Load Now". Begin has to come first: it copies the limits and
 * totals of the lists into working records. SwitchTo reads the panel back into the record being
 * left before it shows the next one, so edits survive a change of type. The lists themselves
 * change only in Commit.
 */
#include "settings/SettingsDialog.h"

#include <algorithm>

#include "editor/Application.h"
#include "settings/Settings.h"

namespace velmora {

void ShowUndoLimits(const UndoLimits& limits, UndoPanel& panel) {
    // A negative limit means "not set".
    panel.useMinimum = limits.minNodes >= 0;
    if (panel.useMinimum)
        panel.minimum = std::min(limits.minNodes, MaxMinUndoField);
    if (limits.maxNodes >= 0) {
        panel.maxCount = std::min(limits.maxNodes, MaxUndoCountField);
        panel.byCount = true;
    }
    // Tested after the count, so a record with both limits shows the size. With neither, the panel
    // keeps its earlier choice.
    if (limits.maxSize >= 0) {
        // Rounds down to whole kilobytes: 1500 bytes shows as 1 and is read back as 1024.
        panel.maxKb = std::min(limits.maxSize / 1024, MaxUndoSizeField);
        panel.byCount = false;
    }
    panel.limit = limits.maxNodes != -1 || limits.minNodes != -1 || limits.maxSize != -1;
}

UndoLimits ReadUndoLimits(const UndoPanel& panel) {
    UndoLimits limits;
    if (!panel.limit)
        return limits;
    if (panel.useMinimum)
        limits.minNodes = std::clamp(panel.minimum, 0, MaxMinUndoField);
    // Fills in one of the two maxima; the other keeps its default. The size is multiplied in 64
    // bits, so a large field value is capped instead of overflowing.
    if (panel.byCount)
        // A list of none would drop the record just added.
        limits.maxNodes = std::clamp(panel.maxCount, 1, MaxUndoCountField);
    else
        limits.maxSize =
            int32_t(std::min<int64_t>(int64_t(std::max(panel.maxKb, 0)) * 1024, INT32_MAX));
    return limits;
}

void SettingsDialogState::Begin(const Application& app) {
    const UndoList* lists[UndoKindCount] = {&app.mainUndo, &app.skinUndo, &app.painterUndo};
    for (int k = 0; k < UndoKindCount; ++k) {
        UndoWorkingRecord& r = records_[std::size_t(k)];
        r.limits = LimitsOf(*lists[k]);
        r.count = lists[k]->NodeCount();
        r.totalSize = lists[k]->TotalSize();
    }
}

void SettingsDialogState::SwitchTo(UndoKind kind, UndoPanel& panel) {
    if (kind == shown_)
        return;
    records_[std::size_t(shown_)].limits = ReadUndoLimits(panel);
    shown_ = kind;
    ShowCurrent(panel);
}

void SettingsDialogState::Commit(const UndoPanel& panel, Application& app) {
    records_[std::size_t(shown_)].limits = ReadUndoLimits(panel);
    ApplyUndoLimits(app.mainUndo, Record(UndoKind::Main).limits);
    ApplyUndoLimits(app.skinUndo, Record(UndoKind::Skin).limits);
    ApplyUndoLimits(app.painterUndo, Record(UndoKind::Painter).limits);
}

std::string SettingsDialogState::SizeText() const {
    return std::to_string(Record(shown_).totalSize / 1024) + " kb";
}

std::string FinishBasePath(const std::string& text) {
    if (text.empty() || text.back() == '/' || text.back() == '\\')
        return text;
    return text + "/";
}

bool LoadPreferencesNow(Platform& platform, const std::string& cfgName, Settings& settings) {
    // Read into a copy, so that a file that fails halfway leaves the settings in use untouched.
    Preferences read = settings.prefs;
    std::error_code ec;
    const std::filesystem::path file = FindProgramFile(platform, cfgName);
    if (!IsPlainFileName(cfgName) || !std::filesystem::is_regular_file(file, ec) ||
        !ReadPreferences(file, read)) {
        platform.ShowMessage("Error", "Error, Could not load File.");
        return false;
    }
    settings.prefs = std::move(read);
    return true;
}

} // namespace velmora
