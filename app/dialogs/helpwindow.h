#pragma once

#include <QWidget>

#include <string>

class QLineEdit;
class QTextBrowser;
class QTreeWidget;

// The user guide inside the program: its own Markdown with its pictures,
// the chapters and sections at the side, a search, and a button for the
// PDF (for printing). One window for the whole program; F1 opens it, at the
// section about the window or dialog the user is in.
class TFHelp : public QWidget {
    Q_OBJECT
public:
    // The guide's folder holds user_guide.md, its images/ and the PDF.
    explicit TFHelp(std::string guideFolder, QWidget *parent = nullptr);

    // Reads the guide (once); false, with nothing shown, when it is missing.
    bool Load();
    // Scrolls to the first heading that holds the text (any case); the
    // guide's start when there is none.
    void ShowSection(const QString &heading);
    // The next place the text stands, from the cursor on, around the end;
    // false when it stands nowhere.
    bool Find(const QString &text);

    QTextBrowser &Browser() const { return *m_browser; }
    QTreeWidget &Contents() const { return *m_contents; }
    QLineEdit &ESearch() const { return *m_search; }

private:
    std::string m_folder;
    bool m_loaded = false;
    QTreeWidget *m_contents = nullptr;
    QTextBrowser *m_browser = nullptr;
    QLineEdit *m_search = nullptr;
};

// The heading of the guide about a window: by its title ("Matrix wizard"),
// or empty for the guide's start.
QString HelpSectionFor(const QString &windowTitle);
