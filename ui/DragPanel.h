#pragma once
// TDragPanel: a titled, raised group of the side panel. Dragging its title out of the panel
// (or double-clicking the title) tears it off into a small floating tool window, a
// TFloaterForm titled "Floater"; double-clicking the title again, or closing the floater,
// docks it back where it came from.

#include <QFrame>
#include <QPointer>
#include <QWidget>

class QLabel;
class QVBoxLayout;

namespace velmora {

class TDragPanel;

class TFloaterForm : public QWidget {
    Q_OBJECT
public:
    TFloaterForm(TDragPanel* panel, QWidget* owner);

protected:
    void closeEvent(QCloseEvent* event) override;
    // Keys the floater's controls leave go to the owning window, as if the group were docked.
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;

private:
    TDragPanel* panel_;
};

class TDragPanel : public QFrame {
    Q_OBJECT
public:
    explicit TDragPanel(const QString& title, QWidget* parent = nullptr);

    QVBoxLayout* Body() const { return body_; }
    QString Title() const { return title_; }
    bool IsFloating() const { return floater_ != nullptr; }
    TFloaterForm* Floater() const { return floater_; }

    // Where the panel goes when it docks: a layout and the position in it.
    void SetHome(QVBoxLayout* layout, int index);
    QVBoxLayout* HomeLayout() const { return home_; }

    void TearOff(const QPoint& globalPos);
    void Dock();

signals:
    void Docked();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend class TFloaterForm;
    QString title_;
    QLabel* titleLabel_;
    QVBoxLayout* body_;
    QVBoxLayout* home_ = nullptr;
    int homeIndex_ = 0;
    QPointer<TFloaterForm> floater_;
    QPoint pressPos_;
    bool pressed_ = false;
};

} // namespace velmora
