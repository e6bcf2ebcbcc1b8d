#include "ui/ModelPropForm.h"

#include <QVBoxLayout>

#include "model/Model.h"

namespace velmora {

TModelPropForm::TModelPropForm(QWidget* parent) : QWidget(parent, Qt::Window) {
    setWindowTitle("Model Propertires");
    memo_ = new QPlainTextEdit(this);
    memo_->setReadOnly(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(memo_);
    resize(300, 240);
}

void TModelPropForm::Fill(const TCompleteModel& m, const QString& fileName) {
    memo_->clear();
    const QStringList lines = {
        "File Name: " + fileName,
        " ",
        "ID: " + QString::number(m.ident),
        "Version: " + QString::number(m.version),
        "Number of Skins: " + QString::number(m.num_skins),
        "Skin Width: " + QString::number(m.skinwidth),
        "Skin Height: " + QString::number(m.skinheight),
        "Number of Vertices: " + QString::number(m.num_xyz),
        "Number of Skin Vertices: " + QString::number(m.num_st),
        "Number of Faces: " + QString::number(m.num_tris),
        "Number of Frames: " + QString::number(m.num_frames),
        // The label is historical; the figure is the stored frame size in bytes.
        "Average Size of Triangles: " + QString::number(m.framesize),
    };
    for (const QString& l : lines)
        memo_->appendPlainText(l);
}

void TModelPropForm::SetLines(const QStringList& lines) {
    memo_->clear();
    for (const QString& l : lines)
        memo_->appendPlainText(l);
}

} // namespace velmora
