#pragma once

#include <QWidget>

#include <functional>

class ClickableLabel;
class ListBox;

// The help viewer: the help text file of the base directory, line by line.
class DirectoryListHelp : public QWidget {
    Q_OBJECT

public:
    explicit DirectoryListHelp(std::function<QString()> baseDirectory, QWidget* parent = nullptr);

    // Runs each time the window becomes the program's active window: reads the
    // help text again, so that a text saved in the editor shows at once.
    void activate();

signals:
    void editRequested();

private:
    std::function<QString()> baseDirectory;
    ListBox* lstHelp = nullptr;
    ClickableLabel* EditHelp = nullptr;
};
