/*
 * Shows a Markdown guide beside a tree of its headings, and maps window titles to those headings.
 * Load has to run first: it fills the browser and stores in each tree item the character position
 * of its heading. Those positions drive the navigation: a click, an activation and ShowSection all
 * end in the one itemActivated handler, which moves the browser's cursor there. Find works from
 * that same cursor, so a search goes on from the section last opened.
 */
#include "app/dialogs/helpwindow.h"

#include "platform/dialogs.h"
#include "platform/shell.h"

#include <QFile>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSplitter>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTextDocument>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <utility>

namespace {

// Where each window's part of the guide begins: a text its heading holds.
struct TSection {
    const char *window;
    const char *heading;
};
constexpr TSection Sections[] = {
    {"Matrix wizard", "The matrix wizard"},
    {"Matrix properties", "Creating and changing matrices"},
    {"Scalar operation", "Scalar addition, subtraction and multiplication"},
    {"Two matrices operation", "Matrix addition, subtraction and multiplication"},
    {"Power of matrix", "Power"},
    {"Steps of the reduced row echelon form", "Reduced row echelon form, with its steps"},
    {"Settings", "Settings"},
    {"Printing setting", "Print settings"},
    {"Print preview", "The print preview"},
    {"Advanced file export", "Advanced export"},
    {"Chart of", "Charts of a matrix"},
    {"About program", "Help, support and updates"},
};

// A heading without its chapter's number: "14. Settings" is "Settings".
QString Unnumbered(const QString &heading)
{
    // For "14. Settings" dot is 2, both characters before it are digits, and mid(4) gives
    // "Settings". A heading without ". ", or with anything but digits before it (as in "3.2.
    // Power"), comes back unchanged.
    const int dot = heading.indexOf(". ");
    bool number = dot > 0;
    for (int i = 0; i < dot && number; ++i)
        number = heading[i].isDigit();
    return number ? heading.mid(dot + 2) : heading;
}

} // namespace

QString HelpSectionFor(const QString &windowTitle)
{
    // The table holds the start of each title, so "Chart of" also fits a title that goes on with a
    // name. The first match wins.
    for (const TSection &section : Sections)
        if (windowTitle.startsWith(section.window, Qt::CaseInsensitive))
            return section.heading;
    return {};
}

TFHelp::TFHelp(std::string guideFolder, QWidget *parent)
    : QWidget(parent, Qt::Window), m_folder(std::move(guideFolder))
{
    setObjectName("TFHelp");
    setWindowTitle("Quorvel Calculator - User guide");
    resize(1000, 720);
    auto *layout = new QVBoxLayout(this);
    auto *bar = new QHBoxLayout;
    auto *searchLabel = new QLabel("Search:", this);
    m_search = new QLineEdit(this);
    m_search->setObjectName("ESearch");
    m_search->setClearButtonEnabled(true);
    searchLabel->setBuddy(m_search);
    auto *pdf = new QPushButton("Open as PDF (for printing)", this);
    pdf->setObjectName("BPdf");
    bar->addWidget(searchLabel);
    bar->addWidget(m_search, 1);
    bar->addWidget(pdf);
    layout->addLayout(bar);

    auto *splitter = new QSplitter(this);
    m_contents = new QTreeWidget(splitter);
    m_contents->setObjectName("Contents");
    m_contents->setHeaderHidden(true);
    m_contents->setAccessibleName("Contents");
    m_browser = new QTextBrowser(splitter);
    m_browser->setObjectName("Guide");
    m_browser->setAccessibleName("User guide");
    m_browser->setOpenExternalLinks(true);
    // Relative picture names in the Markdown are looked up in the guide's folder.
    m_browser->setSearchPaths({QString::fromStdString(m_folder)});
    splitter->addWidget(m_contents);
    splitter->addWidget(m_browser);
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({260, 740});
    layout->addWidget(splitter, 1);

    // A hit leaves the cursor at the match, so pressing Enter again moves on to the next one. An
    // empty field does nothing.
    connect(m_search, &QLineEdit::returnPressed, this, [this] {
        if (!m_search->text().isEmpty() && !Find(m_search->text()))
            Dialogs().Message(
                QString("\"%1\" is not in the user guide.").arg(m_search->text()).toStdString());
    });
    connect(m_contents, &QTreeWidget::itemActivated, this, [this](QTreeWidgetItem *item) {
        const int position = item->data(0, Qt::UserRole).toInt();
        QTextCursor cursor(m_browser->document());
        cursor.setPosition(position);
        m_browser->setTextCursor(cursor);
        // The heading at the top of the view, not somewhere below it.
        m_browser->verticalScrollBar()->setValue(m_browser->verticalScrollBar()->maximum());
        // Coming from the very end, the view scrolls up just until the heading appears at its top
        // edge. A heading on the last page is in view already, so there the view stays at the end.
        m_browser->ensureCursorVisible();
    });
    connect(m_contents, &QTreeWidget::itemClicked, m_contents, &QTreeWidget::itemActivated);
    connect(pdf, &QPushButton::clicked, this, [this] {
        std::string file = m_folder;
        file.append("/user_guide.pdf");
        if (!ShellOpen(file))
            Dialogs().Error("The desktop could not open \"" + file +
                            "\": no program for it is set up on this computer.");
    });
}

bool TFHelp::Load()
{
    if (m_loaded)
        return true;
    QFile file(QString::fromStdString(m_folder) + "/user_guide.md");
    // m_loaded stays false here, so a later call tries to read the file again.
    if (!file.open(QIODevice::ReadOnly))
        return false;
    m_browser->setMarkdown(QString::fromUtf8(file.readAll()));
    // The chapters (##) and their sections (###) from the headings.
    m_contents->clear();
    QTreeWidgetItem *chapter = nullptr;
    for (QTextBlock block = m_browser->document()->begin(); block.isValid(); block = block.next()) {
        const int level = block.blockFormat().headingLevel();
        // Ordinary paragraphs have heading level 0 and the guide's title level 1; neither goes
        // into the tree.
        if (level < 2 || level > 3 || block.text().trimmed().isEmpty())
            continue;
        // A section that comes before any chapter has no parent to hang from and becomes a
        // top-level item.
        QTreeWidgetItem *item = level == 2 || chapter == nullptr ? new QTreeWidgetItem(m_contents)
                                                                 : new QTreeWidgetItem(chapter);
        item->setText(0, block.text());
        // The itemActivated handler reads this position back; it holds as long as the document's
        // text is not changed.
        item->setData(0, Qt::UserRole, block.position());
        if (level == 2)
            chapter = item;
    }
    m_loaded = true;
    return true;
}

void TFHelp::ShowSection(const QString &heading)
{
    // The heading that is the text, else the first that holds it.
    QTreeWidgetItem *found = nullptr;
    // An exact match, chapter number aside, is tried over the whole tree first. "Settings" thus
    // finds "14. Settings" even if "Print settings", which also holds the word, comes earlier. An
    // empty heading skips both loops and ends at the guide's start.
    for (QTreeWidgetItemIterator it(m_contents); *it && !heading.isEmpty() && !found; ++it)
        if (Unnumbered((*it)->text(0)).compare(heading, Qt::CaseInsensitive) == 0)
            found = *it;
    for (QTreeWidgetItemIterator it(m_contents); *it && !heading.isEmpty() && !found; ++it)
        if ((*it)->text(0).contains(heading, Qt::CaseInsensitive))
            found = *it;
    if (found != nullptr) {
        m_contents->setCurrentItem(found);
        // Emitting the tree's own signal runs the same jump as a user's activation.
        emit m_contents->itemActivated(found, 0);
        return;
    }
    m_browser->moveCursor(QTextCursor::Start);
    m_browser->ensureCursorVisible();
}

bool TFHelp::Find(const QString &text)
{
    if (m_browser->find(text))
        return true;
    // Around the end: once more from the start.
    const QTextCursor kept = m_browser->textCursor();
    m_browser->moveCursor(QTextCursor::Start);
    if (m_browser->find(text))
        return true;
    // The failed second search began at the start, so the reader's old cursor and selection are
    // put back.
    m_browser->setTextCursor(kept);
    return false;
}
