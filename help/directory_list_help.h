#pragma once

#include <QWidget>

#include <functional>

class ClickableLabel;
class ListBox;
class MessageBox;

// The help viewer: the help text file of the base directory, line by line.
class DirectoryListHelp : public QWidget {
    Q_OBJECT

public:
    DirectoryListHelp(std::function<QString()> baseDirectory, MessageBox& messages,
                      QWidget* parent = nullptr);

    // Runs each time the window becomes the program's active window: reads the
    // help text again, so that a text saved in the editor shows at once. A
    // missing file shows no lines; one that cannot be read says why.
    void activate();

signals:
    void editRequested();

private:
    std::function<QString()> baseDirectory;
    MessageBox& messages;
    ListBox* lstHelp = nullptr;
    ClickableLabel* EditHelp = nullptr;
};
