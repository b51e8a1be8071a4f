#pragma once

#include <QStyledItemDelegate>

class QFontMetrics;

// The beginning of text that the font lays out at least width pixels wide,
// ending between two characters as a reader sees them. The whole text where
// no shorter beginning is wide enough, or where it holds right-to-left or
// directional control characters: the order such text shows in depends on
// all of it.
QString beginningAtLeast(const QString& text, const QFontMetrics& metrics, int width);

// Draws a row's text only as far as it can show in the view's viewport. Qt
// lays out the whole of a row's text to draw any of it, so a list's repaint
// took as long as its names were long, however little of them showed: 28 rows
// of 255-character names were 18 ms of the window's thread.
class ShownPartDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;
};
