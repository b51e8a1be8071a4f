#pragma once

#include <QPlainTextEdit>

// The editor's text box. It keeps a CR of the help text the CR byte, and a
// mark that ends a block that mark, when text is typed next to it and when it
// is cut, copied, pasted or dragged: the clipboard carries the text as the
// file holds it (a CR as CR, lines ended by CR LF, no-break spaces and
// separators as they are), and a pasted lone CR becomes a CR of the text, as
// a pasted LF or CR LF becomes a new line.
class HelpTextEdit : public QPlainTextEdit {
    Q_OBJECT

public:
    explicit HelpTextEdit(QWidget* parent = nullptr);

protected:
    QMimeData* createMimeDataFromSelection() const override;
    void insertFromMimeData(const QMimeData* source) override;

private:
    void dropMarkFromTyping();
};
