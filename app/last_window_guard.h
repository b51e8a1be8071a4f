#pragma once

#include <QList>
#include <QObject>
#include <QPointer>

#include <functional>

class QWidget;

// The program ends when its last window closes. Before that window closes,
// mayEnd is asked; when it answers false the window stays open.
class LastWindowGuard : public QObject {
    Q_OBJECT

public:
    LastWindowGuard(const QList<QWidget*>& windows, std::function<bool()> mayEnd);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool othersVisible(QObject* closing) const;

    QList<QPointer<QWidget>> windows;
    std::function<bool()> mayEnd;
};
