#pragma once
// The twelve named pointer shapes, drawn at start-up.

#include <QCursor>
#include <QString>
#include <QStringList>

namespace velmora {

class TCursors {
public:
    TCursors();
    // The cursor of that name (ignoring case); the normal arrow for an unknown name.
    const QCursor& Get(const QString& name) const;
    static QStringList Names();

private:
    QList<QCursor> cursors_;
};

} // namespace velmora
