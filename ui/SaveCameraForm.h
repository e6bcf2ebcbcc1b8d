#pragma once
// TSaveCameraForm: "Save Camera Animation..." renders the animation range through the camera
// into numbered BMP files.

#include <functional>

#include <QDialog>

class QLineEdit;
class QRadioButton;
class QSpinBox;

namespace velmora {

class Platform;

class TSaveCameraForm : public QDialog {
    Q_OBJECT
public:
    struct Request {
        QString fileName;
        int fps = 10;
        int width = 400;
        int height = 300;
    };
    using Exporter = std::function<void(const Request&)>;

    TSaveCameraForm(Platform& platform, QWidget* parent = nullptr);
    void SetExporter(Exporter exporter) { exporter_ = std::move(exporter); }

    QLineEdit* FileNameEdit() const { return fileNameEdit_; }
    QSpinBox* FPSEdit() const { return fpsEdit_; }
    QSpinBox* WidthEdit() const { return widthEdit_; }
    QSpinBox* HeightEdit() const { return heightEdit_; }
    Request CurrentRequest() const;

    // "Ok": runs the export, then closes the dialog.
    void OkButClick();
    void BrowseClick();

private:
    Platform& platform_;
    Exporter exporter_;
    QLineEdit* fileNameEdit_;
    QSpinBox* fpsEdit_;
    QSpinBox* widthEdit_;
    QSpinBox* heightEdit_;
};

} // namespace velmora
