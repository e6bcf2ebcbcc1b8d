#pragma once
// TExportTypeForm ("Export To"): how "Export Model to ASC..." and "Export Model to 3DS..."
// name the file of each frame.

#include <optional>

#include <QDialog>

#include "formats/FrameNames.h"

class QRadioButton;

namespace velmora {

class TExportTypeForm : public QDialog {
    Q_OBJECT
public:
    explicit TExportTypeForm(QWidget* parent = nullptr);
    // Shows the window modally; the choice, or nothing after "Cancel".
    std::optional<ExportNaming> Choose();
    ExportNaming Selected() const;
    QRadioButton* NumberButton() const { return byNumber_; }
    QRadioButton* NameButton() const { return byName_; }

private:
    QRadioButton* byNumber_;
    QRadioButton* byName_;
};

} // namespace velmora
