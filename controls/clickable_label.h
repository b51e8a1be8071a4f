#pragma once

#include <QLabel>

// A label that acts as a button: a mouse click, or Space or Enter while it has
// the keyboard focus, reports clicked. While it has the focus it shows a focus
// mark: a frame in its text colour along its edge, outside its caption's
// margin, so that it never crosses the caption.
class ClickableLabel : public QLabel {
    Q_OBJECT

public:
    explicit ClickableLabel(const QString& caption, QWidget* parent = nullptr);

    // The margin around the caption: the frame's line and a gap of two pixels.
    static constexpr int focusFrameRoom = 3;

    // Reports clicked, as a click does.
    void click() { emit clicked(); }

signals:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
};
