#pragma once
// The settings dialog's logic, apart from its widgets: the limits panel of one undo type, the
// three working records, the base-path rule and "Load Now".

#include <array>
#include <cstdint>
#include <string>

#include "platform/Platform.h"
#include "settings/Preferences.h"

namespace velmora {

class Application;
struct Settings;

inline constexpr int MaxMinUndoField = 999;
inline constexpr int MaxUndoCountField = 32767;
// Kilobytes: enough for the largest limit a list can hold (int32 bytes).
inline constexpr int MaxUndoSizeField = 2097151;
inline constexpr int UndoSizeFieldStep = 512;

// What the limits panel shows for one undo type.
struct UndoPanel {
    bool limit = true;      // "Limit Undo List Size"
    bool useMinimum = true; // "Minimum Number of Undo's"
    int minimum = 0;
    bool byCount = false; // "Maximum Undo's" selected; otherwise "Maximum Undo List Size"
    int maxCount = 0;
    int maxKb = 16384;
    friend bool operator==(const UndoPanel&, const UndoPanel&) = default;
};

// Shows a working record in `panel`, keeping the fields of limits that are not set.
void ShowUndoLimits(const UndoLimits& limits, UndoPanel& panel);
UndoLimits ReadUndoLimits(const UndoPanel& panel);

// One undo type's working record with what the list holds now, for display.
struct UndoWorkingRecord {
    UndoLimits limits;
    int count = 0;
    int64_t totalSize = 0;
};

class SettingsDialogState {
public:
    // Fills the three working records from the application's undo lists.
    void Begin(const Application& app);
    // Clicking a type button: the shown type is read back from `panel`, the new one shown.
    void SwitchTo(UndoKind kind, UndoPanel& panel);
    // Reads the shown type back and sets the three lists' limits.
    void Commit(const UndoPanel& panel, Application& app);

    UndoKind Shown() const { return shown_; }
    const UndoWorkingRecord& Record(UndoKind kind) const { return records_[std::size_t(kind)]; }
    void ShowCurrent(UndoPanel& panel) const { ShowUndoLimits(Record(shown_).limits, panel); }
    // "Current Size of Undo Buffer :" text.
    std::string SizeText() const;

private:
    UndoKind shown_ = UndoKind::Main;
    std::array<UndoWorkingRecord, UndoKindCount> records_{};
};

// "Ok": a "/" is appended unless the text is empty or ends in "/" or "\".
std::string FinishBasePath(const std::string& text);

// "Load Now" for the preferences: reads `cfgName` from the configuration folder (then beside
// the executable) into `settings.prefs`; the caller applies it. A missing, foreign or
// damaged file shows "Error, Could not load File." and changes nothing.
bool LoadPreferencesNow(Platform& platform, const std::string& cfgName, Settings& settings);

} // namespace velmora
