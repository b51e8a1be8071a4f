#include "controls/announcement.h"

#include <QAccessible>

Announcement::Announcement(QWidget* parent)
    : QWidget(parent)
{
    setObjectName("announcement");
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFixedSize(0, 0);
    hide(); // until there is something to say
}

void Announcement::announce(const QString& text)
{
    setAccessibleName(text); // reported as a change of name
    if (isHidden()) {
        show(); // reported as showing
        return;
    }
    // Shown already: hiding it first would be spoken as well.
    QAccessibleEvent shown(this, QAccessible::ObjectShow);
    QAccessible::updateAccessibility(&shown);
}
