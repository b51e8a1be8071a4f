/*
 * Filters every event in the application but acts only on widgets of one window. Key releases and
 * input-method events track whether a compose sequence or pre-edit text is open. An Esc press then
 * either ends that sequence or clicks the button. Every Esc press in the window is eaten, held
 * ones included.
 */
#include "controls/escape_button.h"

#include <QAbstractButton>
#include <QApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>

namespace {

bool startsComposing(int key)
{
    // The dead keys are taken as one run of key codes, from Dead_Grave to Dead_Longsolidusoverlay.
    return key == Qt::Key_Multi_key ||
           (key >= Qt::Key_Dead_Grave && key <= Qt::Key_Dead_Longsolidusoverlay);
}

bool isModifier(int key)
{
    switch (key) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_Meta:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
    case Qt::Key_CapsLock:
    case Qt::Key_NumLock:
    case Qt::Key_Mode_switch:
        return true;
    default:
        return false;
    }
}

} // namespace

EscapeButton::EscapeButton(QWidget* window, QAbstractButton* button)
    : QObject(window)
    , window(window)
    , button(button)
{
    // Filters the whole application, so Esc is seen whichever child has the focus, before that
    // child handles it.
    qApp->installEventFilter(this);
}

bool EscapeButton::inWindow(QObject* object) const
{
    auto* widget = qobject_cast<QWidget*>(object);
    // window is a QPointer: once the window is gone, nothing counts as in it and every event
    // passes through.
    return widget && window && widget->window() == window;
}

bool EscapeButton::eventFilter(QObject* watched, QEvent* event)
{
    if (!inWindow(watched))
        return false;
    switch (event->type()) {
    case QEvent::KeyPress: {
        const auto* key = static_cast<QKeyEvent*>(event);
        // A held Esc saves once.
        if (key->isAutoRepeat() && key->key() == Qt::Key_Escape)
            return true;
        return keyPressed(key->key());
    }
    case QEvent::KeyRelease:
        if (startsComposing(static_cast<QKeyEvent*>(event)->key()))
            composing = true;
        return false;
    case QEvent::InputMethod: {
        const auto* input = static_cast<QInputMethodEvent*>(event);
        composing = !input->preeditString().isEmpty();
        return false;
    }
    default:
        return false;
    }
}

bool EscapeButton::keyPressed(int key)
{
    if (key != Qt::Key_Escape) {
        // Modifiers and further compose keys leave a sequence open. Any other press that reaches
        // the window means no sequence is taking keys.
        if (!isModifier(key) && !startsComposing(key))
            composing = false;
        return false;
    }
    // Example: a dead key is released, then Esc is pressed. composing is true, so Esc only clears
    // it and the button is not clicked.
    if (composing) {
        composing = false;
        return true;
    }
    if (button && button->isEnabled())
        button->click();
    return true;
}
