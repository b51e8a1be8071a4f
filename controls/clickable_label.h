#pragma once

#include <QLabel>

// A label that acts as a button: a mouse click, or Space or Enter while it has
// the keyboard focus, reports clicked. While it has the focus it shows a focus
// mark: a frame in its text colour just inside its edge.
class ClickableLabel : public QLabel {
    Q_OBJECT

public:
    explicit ClickableLabel(const QString& caption, QWidget* parent = nullptr);

    // Reports clicked, as a click does.
    void click() { emit clicked(); }

signals:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
};
