// Project files: a desktop saved and opened again intact, the exact layout of
// the file, what reading forgives and what it refuses, and saving that never
// loses the previous file.

#include "desktop_test_support.h"
#include "filesizelimit.h"

#include "app/projectfile.h"
#include "core/cancel.h"
#include "core/constants.h"
#include "core/values.h"
#include "desktop/projectformat.h"

#include <QString>
#include <pugixml.hpp>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <regex>
#include <sstream>

namespace fs = std::filesystem;

namespace {

// The main window as the project operations see it, with a record of what
// they asked of it.
class FakeProjectHost : public TProjectHost {
public:
    // What the project commands tell through the document: the flag
    // cleared (the only change of it they make), the mode of an opened
    // project, the path that went to the top of the recent list.
    void Watch(TDocument &document)
    {
        // Clears of the flag are the one thing recorded. Adding a frame or a relation may set it
        // as often as it likes without an entry here, so a test can compare the whole list with
        // {false} to demand exactly one clear, or with an empty list to demand none.
        QObject::connect(&document, &TDocument::modifiedChanged, [this](bool modified) {
            if (!modified)
                modifiedCalls.push_back(false);
        });
        // The signal carries no mode, so the slot reads it from the document. Mode() can be empty,
        // and the check keeps an empty one from being dereferenced; such a change leaves no entry
        // in shownModes.
        QObject::connect(&document, &TDocument::modeChanged, [this, &document] {
            if (document.Mode())
                shownModes.push_back(*document.Mode());
        });
        // Entry 0 is the top of the recent list, so what gets recorded is the path that was just
        // put there. The counter runs beside the list so that a test can tell one rebuild from
        // several.
        QObject::connect(&document, &TDocument::recentProjectsChanged, [this, &document] {
            ++recentMenuBuilds;
            recent.push_back(document.RecentProjects().GetValue(0).text());
        });
    }
    bool QuerySaveProject() override
    {
        ++queryCalls;
        // True means that the user backed out. An open that gets true here has to return false and
        // leave the desktop alone, as NothingChangesBeforeTheUserAgrees checks.
        return cancelQuery;
    }
    std::string ProgramFolder() const override { return programFolder; }
    std::string OpenPath() const override { return openPath; }
    void SetOpenPath(std::string folder) override { openPath = std::move(folder); }
    std::string SavePath() const override { return savePath; }
    void SetSavePath(std::string folder) override { savePath = std::move(folder); }
    bool BackupExistingSaveFile() const override { return backup; }
    // The work runs here; with cancelWork as the window's worker runs it
    // once the user has pressed Cancel: its first check for a cancel ends it.
    bool RunProjectWork(const std::string &text, const std::function<void()> &work) override
    {
        // Noted before the work starts, so that cancelled work is counted too. The cancel test
        // relies on this when it expects three texts from one finished and two cancelled runs.
        workTexts.push_back(text);
        TCancelToken token;
        // The token is cancelled before the scope is set up, so the work meets the cancel at its
        // first check and not at some moment that depends on timing. The token is declared first
        // because the scope refers to it and must be destroyed before it.
        if (cancelWork)
            token.Cancel();
        TCancelScope scope(token);
        try {
            work();
        } catch (const TCancelled &) {
            // A cancel is turned into false here. An exception of another type is not caught and
            // goes on to the project operation that called, which has to report it.
            return false;
        }
        return true;
    }

    // Set by a test between two operations; while it stays true, a save and an open are both
    // cancelled.
    bool cancelWork = false;
    std::vector<std::string> workTexts;
    bool cancelQuery = false;
    bool backup = false;
    // All three carry a trailing slash, as Folder() gives them. Expected values must be built the
    // same way, since the tests compare them as plain strings.
    std::string programFolder, openPath, savePath;

    // Holds nothing but false entries, so its length is the number of times the flag was cleared
    // since the test last emptied it.
    std::vector<bool> modifiedCalls;
    int queryCalls = 0;
    std::vector<std::string> recent;
    int recentMenuBuilds = 0;
    std::vector<TCalcMode> shownModes;
};

// Each test gets its own temporary folder, an empty desktop and scripted dialogs. Whatever the
// program says or asks is collected, and a test must claim it with TakeMessages, TakeQuestions or
// a prepared answer; TearDown fails the test for anything left, so silence is checked without a
// line in the test.
class ProjectTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The number of decimals is global to the process, so it is saved here and put back in
        // TearDown. Two decimals are the reason why expected cell texts read 5.00 or 3.14.
        m_savedDecimals = DecimalNumberCount.load();
        DecimalNumberCount = 2;
        auto dialogs = std::make_unique<ScriptedDialogs>();
        // The raw pointer is taken before the move, because the unique_ptr is empty afterwards.
        // From then on the installed service owns the object, and dialogs_ is good as long as that
        // service stays installed.
        dialogs_ = dialogs.get();
        m_previousDialogs = SetDialogService(std::move(dialogs));
        // mkdtemp needs a template that ends in six X characters and writes the real name over
        // them in place. That is why the string must be modifiable, and why m_folder is set from
        // it after the call.
        std::string pattern = (fs::temp_directory_path() / "quorvel-project-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_folder = pattern;
        host.programFolder = host.openPath = host.savePath = Folder();
        // Both watchers are connected before a test touches the desktop, so its first change is
        // already seen.
        desktopHost.Watch(*box);
        host.Watch(document);
    }

    void TearDown() override
    {
        // Taking the messages also empties the recorder. A test that expects a message must have
        // taken it before this point, or the expected message fails it here.
        for (const std::string &text : m_coreMessages.Take())
            ADD_FAILURE() << "unexpected message: \"" << text << "\"";
        for (const std::string &text : dialogs_->shown)
            ADD_FAILURE() << "unexpected message box: \"" << text << "\"";
        for (const std::string &text : dialogs_->asked)
            ADD_FAILURE() << "unclaimed question: \"" << text << "\"";
        // An answer or file left over means that the program asked fewer questions than the test
        // prepared for, which would otherwise go unnoticed.
        if (!dialogs_->replies.empty() || !dialogs_->files.empty())
            ADD_FAILURE() << "prepared answers never used";
        // The checks above read through dialogs_ and so have to come first. This call gives up the
        // scripted service, and the pointer must not be used after it.
        SetDialogService(std::move(m_previousDialogs));
        DecimalNumberCount = m_savedDecimals;
        std::error_code ignored;
        // The overload with an error code does not throw, so trouble in cleaning up cannot turn a
        // passed test into a failed one.
        fs::remove_all(m_folder, ignored);
    }

    // The slash at the end is part of the contract: the host's folders and the folder of a dialog
    // request are compared with this text, while PathOf joins through the path class and adds none
    // of its own at the end.
    std::string Folder() const { return m_folder.string() + "/"; }
    std::string PathOf(const std::string &name) const { return (m_folder / name).string(); }
    void WriteFile(const std::string &path, const std::string &bytes) const
    {
        std::ofstream file(path, std::ios::binary);
        file << bytes;
        // A failed assertion returns from this helper and not from the test, which runs on with
        // the failure recorded.
        ASSERT_TRUE(file.good()) << path;
    }
    static std::string ReadFile(const std::string &path)
    {
        std::ifstream file(path, std::ios::binary);
        // A file that cannot be opened reads as an empty string. A comparison with the expected
        // bytes then fails by itself, without a separate check that the file exists.
        return std::string(std::istreambuf_iterator<char>(file), {});
    }

    void Answer(std::initializer_list<TAnswer> answers)
    {
        // Answers queue up behind those already waiting. They have to be given in the order in
        // which the questions will come.
        dialogs_->replies.insert(dialogs_->replies.end(), answers.begin(), answers.end());
    }
    // An empty optional stands for a dialog the user cancelled. Like the answers, the files are
    // queued, one for each dialog to come.
    void ChooseFile(std::optional<std::string> file) { dialogs_->files.push_back(std::move(file)); }
    std::vector<TFileDialogRequest> TakeFileRequests()
    {
        // The list is handed over and left empty in one step, so the next call returns what came
        // after this one. The functions for questions and messages work the same way.
        return std::exchange(dialogs_->requests, {});
    }
    std::vector<std::string> TakeQuestions() { return std::exchange(dialogs_->asked, {}); }
    std::vector<std::string> TakeMessages()
    {
        // Message boxes come first and core messages after them, whatever order they appeared in.
        // A test that expects both kinds has to list them in this order.
        std::vector<std::string> all = std::exchange(dialogs_->shown, {});
        for (std::string &text : m_coreMessages.Take())
            all.push_back(std::move(text));
        return all;
    }

    TFrameModel *AddFrame(int left, int top, const TMatrix &matrix, const std::string &title)
    {
        // The box owns the new frame and the caller gets a plain pointer. Once the desktop has
        // been cleared or replaced by an opened project, frames have to be looked up again through
        // box->Frames().
        TFrameModel *frame = box->CreateFrame(left, top, &matrix);
        frame->SetTitle(title);
        return frame;
    }
    TRelation *Relate(TFrameModel *source, TFrameModel *dest, const std::string &title, int step)
    {
        TRelation *relation = box->AddRelation(source, dest);
        relation->Title = title;
        relation->Step = step;
        return relation;
    }

    // The order of these members matters, since they are built from top to bottom: the document
    // takes desktopHost, box points into the document, and the project operations take both the
    // host and the document.
    FakeHost desktopHost;
    TDocument document{desktopHost};
    TBoxModel *box = &document.Box();
    FakeProjectHost host;
    TProjectFile project{host, document};

private:
    // Not owned. The object belongs to the installed dialog service, while m_previousDialogs holds
    // the service that has to come back at the end.
    ScriptedDialogs *dialogs_ = nullptr;
    std::unique_ptr<TDialogService> m_previousDialogs;
    MessageRecorder m_coreMessages;
    int m_savedDecimals = 4;
    fs::path m_folder;
};

// Everything of the desktop a project file keeps, one line per frame and per
// relation, the relations with the end points of their arrows.
std::vector<std::string> Describe(const TBoxModel &box)
{
    // Frames and relations are listed in the order of the box, so a change of order shows as a
    // difference too. Cells appear as displayed, that is rounded in real mode; where the full
    // value matters, a test has to look at the matrix itself.
    std::vector<std::string> lines;
    for (const auto &frame : box.Frames()) {
        std::ostringstream line;
        line << frame->Title() << " [" << frame->Key() << "] " << frame->Left() << ","
             << frame->Top() << " " << frame->Width() << "x" << frame->Height() << " mode "
             << frame->Matrix().Mode() << " msg '" << frame->Message() << "' ";
        // Each cell ends with a semicolon and each row with a bar, which keeps the shape visible:
        // a column of 1 and 2 gives "1.00;|2.00;|", and a row of them gives "1.00;2.00;|".
        for (const auto &row : Texts(frame->Cells())) {
            for (const std::string &cell : row)
                line << cell << ";";
            line << "|";
        }
        lines.push_back(line.str());
    }
    for (const auto &relation : box.Relations()) {
        // The end points follow from the two frames' bounds. For two frames at 10,10 of size
        // 100x100 the line runs from (10,60) to (110,60): half the height down, from the left edge
        // of the source to the right edge of the destination.
        const auto [from, to] = TBoxModel::GetLinePoints(*relation->Source, *relation->Dest);
        std::ostringstream line;
        line << relation->Source->Title() << ">" << relation->Dest->Title() << " '"
             << relation->DisplayLabel() << "' (" << from.x << "," << from.y << ")-(" << to.x << ","
             << to.y << ")";
        lines.push_back(line.str());
    }
    return lines;
}

// A project file, without its declaration, around the given content of Data.
std::string Body(const std::string &data)
{
    return R"(<Sernavik><Identification Version="0.5.2" Version_Int="52" )"
           R"(Ident_String="This is Quorvel Project."/><Data>)" +
           data + "</Data></Sernavik>";
}

std::string Project(const std::string &data)
{
    // The encoding is spelled exactly as the encoding tests search for it when they replace it
    // with another name.
    return R"(<?xml version="1.0" encoding="UTF-8"?>)" + Body(data);
}

// Item_1 ... Item_n holding these texts.
std::string Items(const std::vector<std::string> &texts)
{
    // Numbers start at 1 and run down the columns, so for a matrix of several columns the caller
    // lists the texts column by column. The texts go in unescaped: a character reference or an
    // element in them becomes part of the markup.
    std::string xml;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        const std::string name = "Item_" + std::to_string(i + 1);
        xml += "<" + name + ">" + texts[i] + "</" + name + ">";
    }
    return xml;
}

// Frame_n with this key, titled title (or the key), and a rows x cols matrix
// of these items.
std::string Frame(int n, const std::string &key, int rows, int cols,
                  const std::vector<std::string> &items, const std::string &extra = "",
                  const std::string &title = "")
{
    // The row and column counts are written as given and not derived from the items, which lets a
    // test announce 5000 rows and supply one item. What is passed as extra lands between the title
    // and the matrix.
    const std::string name = "Frame_" + std::to_string(n);
    return "<" + name + "><Key>" + key + "</Key><Title>" + (title.empty() ? key : title) +
           "</Title>" + extra + "<Matrix RowCount=\"" + std::to_string(rows) + "\" ColCount=\"" +
           std::to_string(cols) + "\">" + Items(items) + "</Matrix></" + name + ">";
}

std::string Relation(int n, const std::string &source, const std::string &dest,
                     const std::string &title, const std::string &step)
{
    // Source and destination are frame keys, not titles. The step is a string so that a test can
    // write something that is no integer.
    const std::string name = "Relation_" + std::to_string(n);
    return "<" + name + "><Source>" + source + "</Source><Dest>" + dest + "</Dest><Title>" + title +
           "</Title><Step>" + step + "</Step></" + name + ">";
}

// The element tree below node as Name(Child,Child(...)).
std::string Outline(const pugi::xml_node &node)
{
    std::string text = node.name();
    std::string children;
    // Text and other nodes that are not elements are passed over, and attributes do not appear. A
    // matrix with two items gives "Matrix(Item_1,Item_2)", whatever the items hold.
    for (const pugi::xml_node &child : node.children()) {
        if (child.type() != pugi::node_element)
            continue;
        if (!children.empty())
            children += ',';
        children += Outline(child);
    }
    return children.empty() ? text : text + "(" + children + ")";
}

} // namespace

using ProjectSave = ProjectTest;
using ProjectRead = ProjectTest;
using ProjectOpen = ProjectTest;

// Takes a picture of the desktop with Describe, saves, spoils the desktop with one more frame,
// opens the file and compares. The titles are chosen to be awkward: markup characters and quotes,
// letters outside ASCII, and a single space.
TEST_F(ProjectSave, DesktopOpensAgainIntact)
{
    TFrameModel *a =
        AddFrame(50, 50, MatrixOf({{"1", "2.5"}, {"-3", "4"}}, cmFraction), "Prices <&> \"net\"");
    // A size other than the default, which FileLayout shows to be 250x200. With the default size,
    // a width or height lost on the way would not be noticed.
    a->SetBounds(50, 50, 310, 180);
    TFrameModel *b =
        AddFrame(400, 60, MatrixOf({{"7/3", "-1/2"}, {"2", "0"}}, cmFraction), "Ärger · 価格");
    // pugixml by default drops text that consists of white space alone, so a title of one blank
    // comes back only if the reading asks for such text to be kept.
    TFrameModel *c = AddFrame(650, 300, MatrixOf({{"0"}}, cmFraction), " ");
    c->SetMessage("No unique solution for equations.");
    Relate(a, b, "Transposion", 1);
    Relate(a, c, "Addition(left)", 5);
    Relate(b, c, "Addition(right)", 5);
    const std::vector<std::string> before = Describe(*box);

    // The project has no name yet, so the save will open a dialog, and this is the file that
    // dialog returns.
    ChooseFile(PathOf("Model.xml"));
    ASSERT_TRUE(project.SaveProject());
    EXPECT_EQ(document.ProjectFileName(), PathOf("Model.xml"));
    EXPECT_EQ(host.savePath, Folder());
    EXPECT_EQ(host.modifiedCalls.back(), false);

    // Emptied so that the comparison after the open counts the clears of the open alone, without
    // the one made by the save.
    host.modifiedCalls.clear();
    box->CreateFrame(10, 10, nullptr); // the desktop the user had goes
    ASSERT_TRUE(project.OpenProject(PathOf("Model.xml")));
    EXPECT_EQ(Describe(*box), before);
    EXPECT_EQ(box->ActiveFrame(), nullptr);
    EXPECT_EQ(host.modifiedCalls, std::vector<bool>{false});
    // The mode box shows the project's mode.
    EXPECT_EQ(host.shownModes, std::vector<TCalcMode>{cmFraction});
    EXPECT_EQ(host.recent, std::vector<std::string>{PathOf("Model.xml")});
    EXPECT_EQ(host.recentMenuBuilds, 1);
    // Saving asked nothing, so the single query belongs to the open, which offers to save the
    // present desktop first.
    EXPECT_EQ(host.queryCalls, 1);
    EXPECT_EQ(document.ProjectFileName(), PathOf("Model.xml"));

    // A project with a name is saved again without a dialog or a question.
    ASSERT_TRUE(project.SaveProject());
    // The list was not emptied after the first save, so it covers both. A second request would
    // mean that the save of a named project had opened a dialog again.
    EXPECT_TRUE(TakeFileRequests().size() == 1) << "only the first save asked for a name";
}

TEST_F(ProjectSave, FileLayout)
{
    // Two rows and three columns with six different values: a square or uniform matrix could not
    // show whether the items are written by row or by column.
    TFrameModel *a = AddFrame(50, 50, MatrixOf({{"1", "2", "3"}, {"4", "5", "6"}}), "A");
    TFrameModel *b = AddFrame(350, 50, MatrixOf({{"3.14159"}}), "B");
    b->SetBounds(350, 50, 260, 210);
    Relate(a, b, "Determinant", 3);
    ChooseFile(PathOf("layout.xml"));
    ASSERT_TRUE(project.SaveProject());

    const std::string bytes = ReadFile(PathOf("layout.xml"));
    // Searching backwards from position 0 can succeed at position 0 alone, so this asks whether
    // the file starts with the text. Version and notice come from the constants, so a new version
    // number needs no change here.
    EXPECT_EQ(bytes.rfind(R"(<?xml version="1.0" encoding="UTF-8"?><Sernavik><Identification )"
                          R"(Version=")" +
                              std::string(VersionText) + R"(" Version_Int=")" +
                              std::to_string(VersionNumber) +
                              R"(" Ident_String="This is Quorvel Project."><Copyright>)" +
                              std::string(NoticeText) + "</Copyright><Created>",
                          0),
              0u)
        << bytes;
    EXPECT_EQ(bytes.find('\n'), std::string::npos) << "compact";

    // This local document hides the member of the same name until the end of the test. The
    // desktop's document cannot be reached by that name below.
    pugi::xml_document document;
    ASSERT_TRUE(document.load_string(bytes.c_str()));
    const pugi::xml_node root = document.document_element();
    // The outline keeps the order of the elements, so this fixes their sequence as well as their
    // names. An element added, renamed or moved in the written file has to be changed here too.
    EXPECT_EQ(Outline(root),
              "Sernavik(Identification(Copyright,Created),Data(Frames("
              "Frame_1(Left,Top,Width,Height,Key,Title,Message,Mode,"
              "Matrix(Item_1,Item_2,Item_3,Item_4,Item_5,Item_6)),"
              "Frame_2(Left,Top,Width,Height,Key,Title,Message,Mode,Matrix(Item_1))),"
              "Relations(Relation_1(Source,Dest,Title,Step))))");
    const std::string created = root.child("Identification").child_value("Created");
    // The pattern asks for milliseconds and for a zone, either Z or an offset with a colon. The
    // time itself cannot be known in advance, so its form is what gets checked.
    EXPECT_TRUE(std::regex_match(
        created, std::regex(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}(Z|[+-]\d\d:\d\d))")))
        << created;

    const pugi::xml_node data = root.child("Data");
    EXPECT_STREQ(data.child("Frames").attribute("Count").value(), "2");
    EXPECT_STREQ(data.child("Relations").attribute("Count").value(), "1");
    const pugi::xml_node frame = data.child("Frames").child("Frame_1");
    std::vector<std::string> values;
    for (const char *name : {"Left", "Top", "Width", "Height", "Key", "Title", "Message", "Mode"})
        values.push_back(frame.child_value(name));
    // Frame A was never resized, so 250 and 200 are the size a new frame has. An empty message is
    // still written as an element, and mode 0 is the real mode.
    EXPECT_EQ(values, (std::vector<std::string>{"50", "50", "250", "200", a->Key(), "A", "", "0"}));
    const pugi::xml_node matrix = frame.child("Matrix");
    EXPECT_STREQ(matrix.attribute("RowCount").value(), "2");
    EXPECT_STREQ(matrix.attribute("ColCount").value(), "3");
    std::vector<std::string> items;
    for (const pugi::xml_node &item : matrix.children())
        items.push_back(item.text().get());
    // Column by column, each the shortest text of its full value.
    EXPECT_EQ(items, (std::vector<std::string>{"1", "4", "2", "5", "3", "6"}));
    EXPECT_STREQ(data.child("Frames").child("Frame_2").child("Matrix").child_value("Item_1"),
                 "3.14159");
    const pugi::xml_node relation = data.child("Relations").child("Relation_1");
    EXPECT_EQ(relation.child_value("Source"), a->Key());
    EXPECT_EQ(relation.child_value("Dest"), b->Key());
    EXPECT_STREQ(relation.child_value("Title"), "Determinant");
    EXPECT_STREQ(relation.child_value("Step"), "3");

    // The full value is kept; only the display rounds it.
    ASSERT_TRUE(project.OpenProject(PathOf("layout.xml")));
    EXPECT_EQ(Texts(box->Frames()[1]->Cells()), (std::vector<std::vector<std::string>>{{"3.14"}}));
    // The grid shows 3.14, and committing it must not put that rounded text back into the matrix.
    // A cell nobody edited keeps its 3.14159, or opening and saving would wear the numbers down.
    ASSERT_TRUE(box->Frames()[1]->CommitGrid());
    EXPECT_EQ(box->Frames()[1]->Matrix().GetValue(1, 1).toReal(), 3.14159);
}

// The save tries to commit the grids first. A grid that holds something unreadable does not stop
// it: the frame's last good matrix goes into the file, the save succeeds, and a warning tells the
// user.
TEST_F(ProjectSave, FrameThatDoesNotCommitKeepsItsLastMatrix)
{
    TFrameModel *a = AddFrame(50, 50, MatrixOf({{"1", "2"}}), "A");
    // Row 0, column 1 of the grid is the second cell of the single row. In the file it is Item_2,
    // which must still read 2 after the save.
    a->SetCellText(0, 1, "abc");
    ChooseFile(PathOf("warn.xml"));
    ASSERT_TRUE(project.SaveProject());
    EXPECT_EQ(TakeMessages(), std::vector<std::string>{"Saved with warning."});
    pugi::xml_document document;
    ASSERT_TRUE(document.load_file(PathOf("warn.xml").c_str()));
    const pugi::xml_node matrix =
        document.select_node("/Sernavik/Data/Frames/Frame_1/Matrix").node();
    EXPECT_STREQ(matrix.child_value("Item_2"), "2");
}

TEST_F(ProjectSave, AsksForANameAndBeforeOverwriting)
{
    // Capitals and a blank in the name make two things visible: the path must survive as typed,
    // while the question about overwriting shows it in lower case.
    const std::string target = PathOf("Old Proj.XML");
    WriteFile(target, "old");
    const struct {
        const char *name;
        // The refused case puts blanks around the path. The question still names the bare path, so
        // the blanks have to be trimmed before the program looks for the file.
        std::optional<std::string> chosen;
        std::vector<TAnswer> answers;
        bool saved;
    } cases[] = {
        {"dialog cancelled", std::nullopt, {}, false},
        {"overwrite refused", "  " + target + " ", {TAnswer::No}, false},
        {"overwrite confirmed", target, {TAnswer::Yes}, true},
    };
    // The order of the cases counts, because they share one file. The first two must leave "old"
    // in it, and the confirmed one, which replaces it, comes last.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Without a name the save has to ask for one, whatever the case before left in the
        // document.
        document.SetProjectFileName(std::string());
        host.modifiedCalls.clear();
        ChooseFile(c.chosen);
        for (TAnswer answer : c.answers)
            Answer({answer});
        EXPECT_EQ(project.SaveProject(), c.saved);
        const std::vector<TFileDialogRequest> requests = TakeFileRequests();
        ASSERT_EQ(requests.size(), 1u);
        EXPECT_EQ(requests[0].caption, "Save project as..");
        EXPECT_EQ(requests[0].filter, "Project files (*.xml);;All files (*)");
        EXPECT_EQ(requests[0].defaultSuffix, "xml");
        EXPECT_EQ(requests[0].folder, Folder());
        if (!c.answers.empty()) {
            // The question shows the name in lower case; the file keeps its own.
            std::string lower = target;
            // The cast to unsigned char is needed because tolower is undefined for negative
            // values, which a plain char gives for bytes outside ASCII.
            for (char &ch : lower)
                ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
            EXPECT_EQ(TakeQuestions(), std::vector<std::string>{"File \"" + lower +
                                                                "\" exists on the disk. Override "
                                                                "it ?"});
        }
        EXPECT_EQ(document.ProjectFileName(), c.saved ? target : "");
        // Compares two truths: the old content is still there exactly when the save was not
        // carried out.
        EXPECT_EQ(ReadFile(target) == "old", !c.saved);
        EXPECT_EQ(host.modifiedCalls, c.saved ? std::vector<bool>{false} : std::vector<bool>{});
    }
}

TEST_F(ProjectSave, ReplacesThePreviousFileOnlyWhenTheNewOneIsComplete)
{
    AddFrame(50, 50, MatrixOf({{"1"}}), "A");
    const std::string target = PathOf("p.xml");
    const struct {
        const char *name;
        bool backup;
        // A folder at this path cannot be written as a file. Empty means that nothing is put in
        // the way.
        std::string obstacle; // a folder where the program needs a file
        bool saved;
        bool diskFull = false;
    } cases[] = {
        {"no backup", false, "", true},
        {"backup", true, "", true},
        {"temporary file cannot be written", false, "", false, true},
        {"backup cannot be made", true, target + ".bak", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // What an earlier case left behind goes first. Otherwise the check that no backup exists,
        // or that it holds "previous", would be looking at an older run.
        fs::remove_all(target + ".bak");
        WriteFile(target, "previous");
        // The folder gets another one inside it, because an empty folder could be removed or
        // replaced by a simple file operation, and the save might then succeed where it is meant
        // to fail.
        if (!c.obstacle.empty())
            fs::create_directories(c.obstacle + "/inside");
        document.SetProjectFileName(target);
        host.backup = c.backup;
        host.modifiedCalls.clear();
        {
            // The limit lives in this inner block alone. It has to be gone before the next case
            // writes its files and before messages are checked, and an empty optional leaves the
            // other cases without one.
            std::optional<TFileSizeLimit> limit;
            if (c.diskFull)
                limit.emplace(64);
            EXPECT_EQ(project.SaveProject(), c.saved);
        }
        const std::string bytes = ReadFile(target);
        if (c.saved) {
            EXPECT_NE(bytes.find("<Sernavik>"), std::string::npos);
            EXPECT_EQ(host.modifiedCalls, std::vector<bool>{false});
            EXPECT_FALSE(fs::exists(target + ".tmp"));
            // A backup exists exactly when the host asked for it. Where it does, it holds the
            // bytes of the file before this save, as the next check shows.
            EXPECT_EQ(fs::exists(target + ".bak"), c.backup);
            if (c.backup) {
                EXPECT_EQ(ReadFile(target + ".bak"), "previous");
            }
        } else {
            EXPECT_EQ(bytes, "previous");
            EXPECT_TRUE(host.modifiedCalls.empty()) << "the project stays modified";
            const std::vector<std::string> shown = TakeMessages();
            ASSERT_EQ(shown.size(), 1u);
            // Just the beginning is compared. The reason after the colon differs between a full
            // disk and a backup that cannot be made.
            EXPECT_EQ(shown[0].rfind("The project could not be saved to " + target + ": ", 0), 0u)
                << shown[0];
        }
        // The folder has to go, or it would stand in the way of whatever uses the path next.
        if (!c.obstacle.empty())
            fs::remove_all(c.obstacle);
    }
}

TEST_F(ProjectRead, WhatReadingForgives)
{
    // The size of the grid the desktop gives a frame without matrix cells. The case with zero rows
    // and three columns therefore ends as a 2x2 grid of 0.00 instead of an empty frame.
    desktopHost.initRows = 2;
    desktopHost.initCols = 2;
    // In the case of mixed names LEFT comes before Left, so 7 wins over 8; Top holds x and falls
    // back to 10; Width sits inside another element, is no direct child and falls back to 100. The
    // items stand in reverse order and are still placed by their numbers.
    const struct {
        const char *name;
        std::string data;
        bool result;
        // In the case with Count 4, Frame_1 is absent, Frame_5 lies beyond the count, Frame_3 has
        // no matrix and Frame_4 no ColCount, which leaves B. In the last case the relation to Z is
        // dropped, the step x reads as 0, and both arrows use the first frame with key A.
        std::vector<std::string> desktop;
    } cases[] = {
        {"defaults",
         "<Frames Count=\"1\"><Frame_1><Matrix RowCount=\"1\" ColCount=\"1\"><Item_1>5</Item_1>"
         "</Matrix></Frame_1></Frames>",
         true,
         {" [] 10,10 100x100 mode 0 msg '' 5.00;|"}},
        {"names in any case, values from the first direct child, no integer read as default",
         "<FRAMES Count=\"1\"><frame_1><LEFT>7</LEFT><Left>8</Left><Top>x</Top><HEIGHT>90</HEIGHT>"
         "<x><Width>5</Width></x><TITLE>T</TITLE><Mode>1</Mode><MATRIX RowCount=\"1\" "
         "ColCount=\"2\"><item_2>-1/2</item_2><ITEM_1>2 1/3</ITEM_1></MATRIX></frame_1></FRAMES>",
         true,
         {"T [] 7,10 100x90 mode 1 msg '' 2 1/3;-1/2;|"}},
        {"items at any depth below the matrix, the first of each name; Item_01 is none",
         "<Frames Count=\"1\"><Frame_1><Title>A</Title><Matrix RowCount=\"2\" ColCount=\"1\">"
         "<Item_01>8</Item_01><Wrap><Item_2>2</Item_2><Item_1>1</Item_1></Wrap>"
         "<Item_1>9</Item_1></Matrix></Frame_1></Frames>",
         true,
         {"A [] 10,10 100x100 mode 0 msg '' 1.00;|2.00;|"}},
        {"frames beyond Count or without a full matrix are skipped",
         "<Frames Count=\"4\">" + Frame(2, "B", 1, 1, {"2"}) + Frame(5, "E", 1, 1, {"5"}) +
             "<Frame_3><Title>C</Title></Frame_3><Frame_4><Matrix RowCount=\"1\"><Item_1>4"
             "</Item_1></Matrix></Frame_4></Frames>",
         true,
         {"B [B] 10,10 100x100 mode 0 msg '' 2.00;|"}},
        {"a count in the billions costs only what is there; an empty matrix gives the "
         "default grid",
         "<Frames Count=\"2147483647\">" + Frame(1, "A", 0, 3, {}) +
             "</Frames><Relations Count=\"2147483647\"/>",
         true,
         {"A [A] 10,10 100x100 mode 0 msg '' 0.00;0.00;|0.00;0.00;|"}},
        {"relations to unknown keys are skipped; a shared key means its first frame",
         "<Frames Count=\"3\">" + Frame(1, "A", 1, 1, {"1"}) + Frame(2, "B", 1, 1, {"2"}) +
             Frame(3, "A", 1, 1, {"3"}, "", "A2") + "</Frames><Relations Count=\"3\">" +
             Relation(1, "B", "A", "Opposition", "4") + Relation(2, "Z", "B", "Rank", "5") +
             Relation(3, "A", "B", "Rank", "x") + "</Relations>",
         true,
         {"A [A] 10,10 100x100 mode 0 msg '' 1.00;|", "B [B] 10,10 100x100 mode 0 msg '' 2.00;|",
          "A2 [A] 10,10 100x100 mode 0 msg '' 3.00;|", "B>A 'Step 4 - Opposition' (10,60)-(110,60)",
          "A>B 'Step 0 - Rank' (10,60)-(110,60)"}},
    };
    // Nothing is cleared between the cases: each open replaces the desktop of the one before, so a
    // leftover frame would show up in the comparison.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = PathOf("Read.xml");
        WriteFile(path, Project(c.data));
        EXPECT_EQ(project.OpenProject(path), c.result);
        EXPECT_EQ(Describe(*box), c.desktop);
    }
}

// Each case builds a small desktop with a relation, an active frame and a file name, tries to open
// a bad file and then checks that all of it is untouched. Reading must therefore finish and be
// found good before the first change to the desktop.
TEST_F(ProjectOpen, RefusedOrBrokenFilesLeaveTheDesktopAndItsNameAsTheyWere)
{
    // Far deeper than any stack would take if it were walked by recursion.
    std::string nested;
    for (int i = 0; i < 100000; ++i)
        nested += "<w>";
    for (int i = 0; i < 100000; ++i)
        nested += "</w>";
    // The Count is larger than the number of frames that follow, so it is not what cuts the list
    // short. The frames have no cells and no items, which keeps the limits on those from answering
    // before the one on frames.
    std::string manyFrames = "<Frames Count=\"2000\">";
    for (int i = 1; i <= ProjectLimits::MaxFrames + 1; ++i)
        manyFrames += Frame(i, "F", 0, 0, {});
    manyFrames += "</Frames>";
    // One frame is enough, since a relation may lead from A to A. The limit is 10000 and 10001 are
    // written, again with a Count well above that.
    std::string manyRelations = "<Frames Count=\"1\">" + Frame(1, "A", 1, 1, {"1"}) +
                                "</Frames><Relations Count=\"20000\">";
    for (int i = 1; i <= ProjectLimits::MaxRelations + 1; ++i)
        manyRelations += Relation(i, "A", "A", "x", "1");
    manyRelations += "</Relations>";
    // Frames nested in frames would all take the one matrix below them.
    std::vector<std::string> hundred(100, "1");
    // Each of the three frames would find the same 10x10 matrix below it. That makes 300 cells out
    // of a file with about 110 elements, so a small file could ask for far more memory than its
    // size suggests.
    const std::string shared = "<Frames Count=\"3\"><Frame_1><Frame_2>" +
                               Frame(3, "C", 10, 10, hundred) + "</Frame_2></Frame_1></Frames>";

    const struct {
        const char *name;
        std::string bytes;
        // The complete text the user sees, compared as a whole. Parser errors include the byte
        // position, so changing the bytes of such a case changes its message.
        std::string message;
        std::uintmax_t size = 0; // the file made this large
    } cases[] = {
        {"not XML", "this is not xml", "Load() - open error: No document element found at byte 15"},
        {"malformed", "<Sernavik><Data></Sernavik>",
         "Load() - open error: Start-end tags mismatch at byte 18"},
        {"empty", "", "DataProject.Open() - loaded project is empty."},
        {"blanks", " \r\n\t", "DataProject.Open() - loaded project is empty."},
        {"no root", R"(<?xml version="1.0"?><!-- -->)",
         "DataProject.Open() - loaded project root is empty."},
        {"no identification", "<Sernavik><Data/></Sernavik>",
         "Not valid \"Quorvel Calculator\" file."},
        {"identification without its full stop",
         R"(<Sernavik><Identification Ident_String="This is Quorvel Project"/><Data/></Sernavik>)",
         "File identification is not verified."},
        {"identification in other case",
         R"(<Sernavik><Identification Ident_String="this is quorvel project."/><Data/></Sernavik>)",
         "File identification is not verified."},
        {"identification without its text", "<Sernavik><Identification/><Data/></Sernavik>",
         "Load() - open error: the file has no identification text (Ident_String)"},
        {"no data",
         R"(<Sernavik><Identification Ident_String="This is Quorvel Project."/></Sernavik>)",
         "Data node not exist."},
        {"DOCTYPE",
         R"(<?xml version="1.0"?><!DOCTYPE Sernavik [<!ENTITY big "xxxxxxxxxx">]>)" +
             Body("<Frames Count=\"1\">" + Frame(1, "&big;", 1, 1, {"1"}) + "</Frames>"),
         "Load() - open error: the file has a document type declaration"},
        {"two roots", Project("") + "<Sernavik/>",
         "Load() - open error: the file has more than one root element"},
        {"RowCount 5000",
         Project("<Frames Count=\"1\">" + Frame(1, "A", 5000, 1, {"1"}) + "</Frames>"),
         "Load() - open error: Frame_1 has a RowCount of 5000; a matrix holds 0 to 1000 rows"},
        {"ColCount -1",
         Project("<Frames Count=\"2\">" + Frame(1, "A", 1, 1, {"1"}) + Frame(2, "B", 1, -1, {}) +
                 "</Frames>"),
         "Load() - open error: Frame_2 has a ColCount of -1; a matrix holds 0 to 1000 columns"},
        {"a position beyond any screen",
         Project("<Frames Count=\"1\">" +
                 Frame(1, "A", 1, 1, {"1"}, "<Left>2147483000</Left><Width>1000</Width>") +
                 "</Frames>"),
         "Load() - open error: Frame_1 has a Left of 2147483000; positions and sizes lie within "
         "1000000 pixels"},
        {"deep nesting", Project("<Frames Count=\"1\">" + nested + "</Frames>"),
         "Load() - open error: the file is nested more than 32 levels deep"},
        {"too many frames", Project(manyFrames),
         "Load() - open error: the project holds more than 1000 frames"},
        {"too many relations", Project(manyRelations),
         "Load() - open error: the project holds more than 10000 relations"},
        {"frames sharing one matrix", Project(shared),
         "Load() - open error: the frames hold more matrix cells than the file has elements"},
        {"a missing item",
         Project("<Frames Count=\"2\">" + Frame(1, "A", 1, 1, {"1"}) + Frame(2, "B", 1, 1, {}) +
                 "</Frames>"),
         "Load() - open error: Frame_2 has no Item_1"},
        // Elements no project needs are refused before their tree is built.
        {"an element bomb",
         Project("<Frames Count=\"1\">" + Frame(1, "A", 1, 1, {"1"}) + "</Frames><x>" +
                 [] {
                     std::string bomb;
                     // One more than the limit from these elements alone, so the case does not
                     // depend on whether the surrounding elements are counted as well.
                     for (int i = 0; i < 1000001; ++i)
                         bomb += "<a/>";
                     return bomb;
                 }() +
                 "</x>"),
         "Load() - open error: the file holds more than 1000000 elements besides its matrix "
         "items"},
        {"an item bomb",
         Project("<Frames Count=\"1\">" + Frame(1, "A", 1, 1, std::vector<std::string>(3000, "1")) +
                 "</Frames>"),
         "Load() - open error: the file holds 3000 matrix items, far more than its matrices "
         "have cells"},
        // Saved again, an infinite real would come back empty.
        {"a real beyond the range",
         Project("<Frames Count=\"1\">" + Frame(1, "A", 1, 2, {"1", "1" + std::string(400, '0')}) +
                 "</Frames>"),
         "Load() - open error: Frame_1, row 1, column 2: the real "
         "'1000000000000000000000000000000000000000...' is beyond the range of real numbers "
         "(about ±1.8E308)"},
        {"a real beyond the range with its exponent",
         Project("<Frames Count=\"1\">" + Frame(1, "A", 2, 1, {"1", "-1e400"}) + "</Frames>"),
         "Load() - open error: Frame_1, row 2, column 1: the real '-1e400' is beyond the range "
         "of real numbers (about ±1.8E308)"},
        // Only lists the reading packed itself are taken as packed.
        {"items in the form of a packed list, by character references",
         Project("<Frames Count=\"1\"><Frame_1><Matrix RowCount=\"1\" ColCount=\"2\">"
                 "&#30;5&#31;7&#30;</Matrix></Frame_1></Frames>"),
         "Load() - open error: Frame_1 has no Item_1"},
        {"items in the form of a packed list, as they are",
         Project("<Frames Count=\"1\"><Frame_1><Matrix RowCount=\"1\" ColCount=\"2\">"
                 "\x1E"
                 "5\x1F"
                 "7\x1E</Matrix></Frame_1></Frames>"),
         "Load() - open error: Frame_1 has no Item_1"},
        {"an item missing in the middle, frames and relations after it",
         Project("<Frames Count=\"3\">" + Frame(1, "A", 1, 1, {"1"}) +
                 "<Frame_2><Matrix RowCount=\"3\" ColCount=\"1\"><Item_1>1</Item_1>"
                 "<Item_3>3</Item_3></Matrix></Frame_2>" +
                 Frame(3, "C", 1, 1, {"3"}) + "</Frames><Relations Count=\"1\">" +
                 Relation(1, "A", "C", "x", "1") + "</Relations>"),
         "Load() - open error: Frame_2 has no Item_2"},
        {"relations without Count",
         Project("<Frames Count=\"1\">" + Frame(1, "A", 1, 1, {"1"}) + "</Frames><Relations/>"),
         "Load() - open error: the Relations element has no Count"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = PathOf("Bad.xml");
        WriteFile(path, c.bytes);
        if (c.size != 0)
            fs::resize_file(path, c.size);
        // The desktop is built anew for each case, so that damage done in one case is not carried
        // into the next and the pointer to the active frame is fresh.
        box->Clear();
        TFrameModel *mine = AddFrame(50, 50, MatrixOf({{"1"}}), "Mine");
        Relate(mine, AddFrame(400, 50, MatrixOf({{"2"}}), "Yours"), "Rank", 3);
        box->SetActiveFrame(mine);
        const std::vector<std::string> before = Describe(*box);
        // A name different from the file being opened, so that taking over the new name too early
        // would be seen.
        document.SetProjectFileName(PathOf("mine.xml"));
        host.modifiedCalls.clear();
        EXPECT_FALSE(project.OpenProject(path));
        // The user hears why, and the previous desktop and name stay: nothing
        // half read replaces them, and a later save goes where it went before.
        EXPECT_EQ(TakeMessages(), std::vector<std::string>{c.message});
        EXPECT_EQ(Describe(*box), before);
        EXPECT_EQ(box->ActiveFrame(), mine);
        EXPECT_EQ(document.ProjectFileName(), PathOf("mine.xml"));
        EXPECT_TRUE(host.recent.empty());
        // A refused file saves nothing, so the flag must not be cleared: the user would lose the
        // warning about the unsaved frames added above.
        EXPECT_TRUE(std::find(host.modifiedCalls.begin(), host.modifiedCalls.end(), false) ==
                    host.modifiedCalls.end());
    }

    // The desktop is still usable: a good file opens.
    WriteFile(PathOf("good.xml"),
              Project("<Frames Count=\"1\">" + Frame(1, "A", 1, 1, {"1"}) + "</Frames>"));
    EXPECT_TRUE(project.OpenProject(PathOf("good.xml")));
    // One frame, where Mine and Yours were two: the good file replaced the desktop and did not add
    // to it.
    EXPECT_EQ(box->FrameCount(), 1);
}

TEST_F(ProjectOpen, TitlesMessagesAndStepsAreBounded)
{
    // Frame 1 is a fixed partner with key A, and the second frame with key B carries the title and
    // message under test. That is why refusals of these two name Frame_2.
    const auto frame = [](const std::string &title, const std::string &message) {
        return "<Frames Count=\"2\">" + Frame(1, "A", 1, 1, {"1"}) +
               Frame(2, "B", 1, 1, {"2"}, "<Message>" + message + "</Message>", title) +
               "</Frames>";
    };
    const auto relation = [&](const std::string &title, const std::string &step) {
        return frame("B", "") + "<Relations Count=\"1\">" + Relation(1, "A", "B", title, step) +
               "</Relations>";
    };
    // Characters, not bytes: "ä" is two bytes.
    std::string longestTitle;
    // At 255 characters this title takes 510 bytes. It has to be accepted, so a limit that counted
    // bytes would fail the first case.
    for (int i = 0; i < ProjectLimits::MaxTitleLength; ++i)
        longestTitle += "\xC3\xA4";
    const std::string longestMessage(ProjectLimits::MaxMessageLength, 'm');
    // The common ending of the refusals for frame and relation titles, which share one limit. The
    // local name is a plain string here and is hidden inside the lambdas above by their own
    // parameter.
    const std::string title = "; a title is one line of at most 255 characters";
    const struct {
        const char *name;
        std::string data;
        std::string message; // empty: the file opens
    } cases[] = {
        {"the longest title and message", frame(longestTitle, longestMessage), ""},
        {"a title one character longer", frame(longestTitle + "x", ""),
         "Frame_2 has a Title of 256 characters" + title},
        {"a 10 MB title", frame(std::string(10 << 20, 't'), ""),
         "Frame_2 has a Title of 10485760 characters" + title},
        {"a title of two lines", frame("B&#10;C", ""),
         "Frame_2 has a Title with a line break" + title},
        {"a 4 MB message", frame("B", std::string(4 << 20, 'm')),
         "Frame_2 has a Message of 4194304 characters; a message holds at most 8000 characters"},
        {"a step near the largest integer", relation("Sum", "2147483647"),
         "Relation_1 has a Step of 2147483647; steps lie from 0 to 1000000000"},
        {"a negative step", relation("Sum", "-1"),
         "Relation_1 has a Step of -1; steps lie from 0 to 1000000000"},
        {"a long relation title", relation(std::string(300, 'r'), "1"),
         "Relation_1 has a Title of 300 characters" + title},
        {"the largest step", relation("Sum", "1000000000"), ""},
    };
    // The table has to end with the largest step, because the check after the loop works on the
    // desktop that the last case leaves open.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        box->Clear();
        const std::string path = PathOf("p.xml");
        WriteFile(path, Project(c.data));
        EXPECT_EQ(project.OpenProject(path), c.message.empty());
        EXPECT_EQ(TakeMessages(), c.message.empty() ? std::vector<std::string>{}
                                                    : std::vector<std::string>{
                                                          "Load() - open error: " + c.message});
    }
    // After the largest step read a new relation still counts on.
    ASSERT_EQ(box->Relations().size(), 1u);
    // The new relation gets 1000000001, which still lies well under 2147483647. A file allowed to
    // go up to the largest integer would leave no room for the step after it.
    EXPECT_EQ(box->AddRelation(box->Frames()[0].get(), box->Frames()[1].get())->Step,
              ProjectLimits::MaxStep + 1);
}

// Item lists in the very form the program writes them are read by a shorter
// way than the parsed tree; any other form goes the long way. Both must give
// the same frames, texts and values, item by item.
// Packing the written item lists only saves memory: every file, however
// odd, reads to the same frames, relations and refusals without it.
TEST_F(ProjectRead, PackingChangesNothingAFileMeans)
{
    // Puts everything the reading gives into one string: refusal, item message, frames with their
    // texts and recipes, and relations. Two ways of reading can then be compared at once, and a
    // difference shows up in the failure text.
    const auto summary = [&](const std::string &path, bool pack) {
        std::string seen;
        try {
            const TProjectContent content = ReadProjectContent(path, pack);
            seen = "refusal '" + content.refusal + "' message '" + content.itemMessage + "'";
            for (const TProjectContent::TFrame &frame : content.frames) {
                seen += "\n" + frame.key + " " + frame.title + " '" + frame.message + "' " +
                        std::to_string(frame.matrix.RowCount()) + "x" +
                        std::to_string(frame.matrix.ColCount());
                for (const std::string &text : frame.texts)
                    seen += " " + text;
                if (frame.recipe) {
                    seen += " recipe " + frame.recipe->Operation;
                    for (const std::string &operand : frame.recipe->Operands)
                        seen += " [" + operand + "]";
                }
            }
            for (const TProjectContent::TLink &link : content.relations)
                seen += "\n" + link.source + ">" + link.dest + " " + link.title;
        } catch (const std::exception &error) {
            // A file that cannot be read gives its error as the summary. Both ways have to fail
            // with the same words, including a position if the words name one.
            seen = std::string("error: ") + error.what();
        }
        return seen;
    };
    // A complete matrix in the form the program writes, placed by the cases below where a frame's
    // own matrix is not expected. Packing must not change what such a list belongs to.
    const std::string written =
        "<Matrix RowCount=\"1\" ColCount=\"2\">" + Items({"5", "1/2"}) + "</Matrix>";
    const std::string plain = Frame(1, "A", 1, 2, {"5", "1/2"});
    const struct {
        const char *name;
        std::string data;
    } files[] = {
        {"written lists",
         "<Frames Count=\"2\">" + plain + Frame(2, "B", 2, 1, {"1", "2"}) + "</Frames>"},
        // A written-form matrix inside a frame's matrix: its items are the
        // frame's.
        {"wrapped", "<Frames Count=\"1\"><Frame_1><Key>A</Key><Title>A</Title><Matrix RowCount="
                    "\"1\" ColCount=\"2\">" +
                        written + "</Matrix></Frame_1></Frames>"},
        // ... and inside a recipe, where it is no operand of any use.
        {"in a recipe", "<Frames Count=\"2\">" + plain +
                            Frame(2, "B", 1, 1, {"3"},
                                  "<Recipe Operation=\"Transposition\">" + written + "</Recipe>") +
                            "</Frames>"},
        {"operand", "<Frames Count=\"2\">" + plain +
                        Frame(2, "B", 1, 1, {"3"},
                              "<Recipe Operation=\"Transposition\"><Operand>A" + written +
                                  "</Operand></Recipe>") +
                        "</Frames>"},
        // A parse error after a written list.
        {"broken after", "<Frames Count=\"1\">" + plain + "<Frame_2><Key>B</Frames>"},
        {"missing item", "<Frames Count=\"1\">" + Frame(1, "A", 1, 3, {"1", "2"}) + "</Frames>"},
    };
    for (const auto &file : files) {
        SCOPED_TRACE(file.name);
        const std::string path = PathOf("packing.xml");
        WriteFile(path, Project(file.data));
        // No expected result is written down here. Reading without packing serves as the measure,
        // and the packed way has to agree with it, refusals included.
        EXPECT_EQ(summary(path, true), summary(path, false));
    }
    // A file this program saved, as it is written.
    AddFrame(50, 50, MatrixOf({{"1", "2.5"}, {"-3", "4"}}), "Saved");
    ChooseFile(PathOf("saved.xml"));
    ASSERT_TRUE(project.SaveProject());
    EXPECT_EQ(summary(PathOf("saved.xml"), true), summary(PathOf("saved.xml"), false));
}

TEST_F(ProjectRead, ItemListsReadTheSameInTheWrittenFormAndInAnyOther)
{
    // 25 digits are more than a 64-bit integer holds, which goes up to 20, so the item has to pass
    // through the exact numbers.
    const std::string long25 = "1234567890123456789012345";
    // Six texts for three rows and two columns. Among them are a mixed number, an empty item, an
    // improper fraction and a whole number written over 1, so both ways must agree on the value
    // and also on the text as written.
    const std::vector<std::string> fractions = {"-1 6/7", "", "13/7", long25 + "/7", "-2/1", "0"};
    const std::vector<std::string> reals = {"3.14159", "-2", "1e-300"};
    // Markup that looks like a list in the written form, inside a CDATA
    // section: text, to be kept as it is.
    const std::string lookalike =
        "<Matrix RowCount=\"1\" ColCount=\"1\"><Item_1>5</Item_1></Matrix>";
    // This lambda hides the fixture's member of the same name; the test reads files directly and
    // does not use the project operations. A nonempty first argument goes between neighbouring
    // items and so takes the list out of the written form.
    const auto project = [&](const std::string &between, const std::string &title) {
        std::string items1 = Items(fractions);
        std::string items2 = Items(reals);
        if (!between.empty())
            for (std::string *items : {&items1, &items2})
                for (std::size_t at = items->find("><Item_"); at != std::string::npos;
                     at = items->find("><Item_", at + 1))
                    items->insert(at + 1, between);
        return Project("<Frames Count=\"2\"><Frame_1><Key>A</Key><Title>" + title +
                       "</Title><Mode>1</Mode><Matrix RowCount=\"3\" ColCount=\"2\">" + items1 +
                       "</Matrix></Frame_1><Frame_2><Key>B</Key><Title>B</Title><Message>"
                       "<![CDATA[" +
                       lookalike +
                       "]]></Message><Mode>0</Mode><Matrix RowCount=\"1\" ColCount=\"3\">" +
                       items2 + "</Matrix></Frame_2></Frames>");
    };
    // One headline per frame, followed by a line for each item with its text and its value. Both
    // are listed because a text could be kept correctly while the number behind it was parsed
    // differently.
    const auto read = [&](const std::string &bytes) {
        const std::string path = PathOf("items.xml");
        WriteFile(path, bytes);
        const TProjectContent content = ReadProjectContent(path);
        std::vector<std::string> seen;
        for (const TProjectContent::TFrame &frame : content.frames) {
            seen.push_back(frame.key + " " + frame.title + " mode " +
                           std::to_string(frame.matrix.Mode()) + " " +
                           std::to_string(frame.matrix.RowCount()) + "x" +
                           std::to_string(frame.matrix.ColCount()) + " '" + frame.message + "'");
            for (std::size_t i = 0; i < frame.texts.size(); ++i) {
                // Texts and matrix items run in parallel, so one index serves both. An empty text
                // has to belong to an item marked as null, and a real is shown at full precision
                // so that rounding hides nothing.
                const TRealFractionItem &item = frame.matrix.Items().At(static_cast<int>(i));
                seen.push_back(frame.texts[i] + " = " +
                               (item.IsNull ? std::string("empty")
                                : frame.matrix.Mode() == cmReal
                                    ? RealToFullStr(item.RealValue)
                                    : item.Whole.toString() + " " + item.Numerator.toString() +
                                          " " + item.Denominator.toString()));
            }
        }
        return seen;
    };
    const std::string utf8Title = "A\xC3\xA9"; // "Aé"
    // A line break between the items is not the written form.
    const std::vector<std::string> expected = read(project("\n", utf8Title));
    // Two headlines, six fractions and three reals make eleven lines. The count is checked first
    // because fixed positions are used below.
    ASSERT_EQ(expected.size(), 2u + fractions.size() + reals.size());
    EXPECT_EQ(expected[0], "A " + utf8Title + " mode 1 3x2 ''");
    EXPECT_EQ(expected[1], "-1 6/7 = -1 6 7");
    EXPECT_NE(std::find(expected.begin(), expected.end(), " = empty"), expected.end());
    // Position 7 is the headline of the second frame, after the first headline at 0 and the six
    // items at 1 to 6. The message must come through with its markup as text, so a search for
    // lists in the raw bytes may not touch it.
    EXPECT_EQ(expected[1 + fractions.size()], "B B mode 0 1x3 '" + lookalike + "'");

    const std::string written = project("", utf8Title);
    EXPECT_EQ(read(written), expected) << "the written form";

    // Files in other encodings are converted by the parser, away from the
    // text that was read, or (Latin-1 of nothing but ASCII) parsed where
    // they lie, as UTF-8 is.
    const auto declared = [&](const std::string &encoding, std::string bytes = {}) {
        // Without bytes of its own the lambda starts from the file in the written form, so the
        // name of the encoding is the one thing that changes.
        if (bytes.empty())
            bytes = written;
        const std::string utf8 = "encoding=\"UTF-8\"";
        bytes.replace(bytes.find(utf8), utf8.size(), "encoding=\"" + encoding + "\"");
        return bytes;
    };
    std::string latin1 = declared("ISO-8859-1");
    // The two bytes of the accented letter in UTF-8 become the single byte E9. The expected title
    // stays in UTF-8, so the reading has to convert it.
    latin1.replace(latin1.find(utf8Title), utf8Title.size(), "A\xE9");
    EXPECT_EQ(read(latin1), expected) << "Latin-1";
    // These files need their own measure, because the title without the accented letter differs
    // from the one in the expected list.
    const std::vector<std::string> ascii = read(project("\n", "A"));
    for (const char *name : {"ISO-8859-1", "latin1"})
        EXPECT_EQ(read(declared(name, project("", "A"))), ascii) << "ASCII declared as " << name;
    // UTF-16 and UTF-32, both byte orders, each with its byte order mark.
    const std::u32string wide = QString::fromStdString(declared("UTF-16")).toStdU32String();
    // The text declares UTF-16 in all four runs, including those with four bytes per character, so
    // the byte order mark has to decide and not the declaration.
    for (const int width : {2, 4})
        for (const bool little : {true, false}) {
            const auto put = [&](std::string &out, char32_t c) {
                for (int i = 0; i < width; ++i) {
                    // For two bytes and big endian the shifts are 8 and then 0, so FEFF goes out
                    // as FE FF; for little endian they are 0 and then 8, giving FF FE. Each
                    // character here fits into two bytes, so no surrogate pairs are needed.
                    const int shift = 8 * (little ? i : width - 1 - i);
                    out += static_cast<char>((c >> shift) & 0xFF);
                }
            };
            std::string bytes;
            put(bytes, 0xFEFF);
            for (const char32_t c : wide)
                put(bytes, c);
            EXPECT_EQ(read(bytes), expected)
                << "UTF-" << 8 * width << (little ? " LE" : " BE") << " with its byte order mark";
        }

    // A file holding the packing marks is read the long way as a whole.
    std::vector<std::string> marked = expected;
    // Just the headline changes, with the mark kept as part of the title. The items must still
    // read as before, although the file may not be packed.
    marked[0] = "A " + utf8Title + "\x1E mode 1 3x2 ''";
    EXPECT_EQ(read(project("", utf8Title + "\x1E")), marked) << "a mark in a title";
}

// A saved project whose declaration was changed to Latin-1 (as some editors
// do) holds nothing but ASCII and is parsed where it lies: it opens as it was
// saved, small or large.
TEST_F(ProjectOpen, AProjectDeclaredInLatin1OpensAsItWasSaved)
{
    // With 100 columns this gives 200 and 15000 cells, a small and a large file through the same
    // steps.
    for (const int rows : {2, 150}) {
        std::vector<std::vector<std::string>> cells(static_cast<std::size_t>(rows));
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < 100; ++c)
                cells[static_cast<std::size_t>(r)].push_back(std::to_string(r * 1000 + c) + "/7");
        box->Clear();
        AddFrame(50, 50, MatrixOf(cells, cmFraction), "Latin");
        const std::vector<std::string> before = Describe(*box);
        const std::string path = PathOf("Latin" + std::to_string(rows) + ".xml");
        // The first round leaves a name behind. Without this line the second save would go to the
        // first file and leave the chosen path unused.
        document.SetProjectFileName(std::string());
        ChooseFile(path);
        ASSERT_TRUE(project.SaveProject());
        std::string bytes = ReadFile(path);
        const std::string utf8 = "encoding=\"UTF-8\"";
        // Checked before the replacement, since replacing at a position that was not found would
        // throw and hide the real reason.
        ASSERT_NE(bytes.find(utf8), std::string::npos);
        bytes.replace(bytes.find(utf8), utf8.size(), "encoding=\"ISO-8859-1\"");
        WriteFile(path, bytes);
        box->Clear();
        ASSERT_TRUE(project.OpenProject(path)) << bytes.size() << " bytes";
        EXPECT_EQ(Describe(*box), before) << bytes.size() << " bytes";
    }
}

// The desktop holds one calculation mode: a file with frames of both opens
// with all of them in the first frame's mode, converted as the mode switch
// converts them, or in fractions where one is beyond the range of reals.
// What was stale when saved is stale when opened again, with its notice; a
// notice no title could be keeps the mark with the usual one.
TEST_F(ProjectOpen, StaleFramesStayStaleAcrossASave)
{
    TFrameModel *a = AddFrame(50, 50, MatrixOf({{"1", "2"}}), "A");
    TFrameModel *b = AddFrame(400, 50, MatrixOf({{"1"}, {"2"}}), "B");
    TFrameModel *c = AddFrame(650, 50, MatrixOf({{"3"}}), "C");
    TFrameModel *d = AddFrame(650, 300, MatrixOf({{"4"}}), "D");
    Relate(a, b, "Transposion", 1);
    Relate(b, c, "Determinant", 2);
    Relate(a, d, "Trace", 3);
    // Frame B has a recipe and a mark, frame C a mark with its own notice and no recipe. After
    // opening, the two must be independent of each other: a mark does not cost B its recipe, and C
    // needs none to stay marked.
    b->SetRecipe(TRecipe{"Transposition", 0.0, {a->Key()}, {}});
    b->MarkInconsistent();
    c->MarkInconsistent(RecipeDroppedStatus);
    ChooseFile(PathOf("stale.xml"));
    ASSERT_TRUE(project.SaveProject());
    const std::string saved = ReadFile(PathOf("stale.xml"));
    ASSERT_TRUE(project.OpenProject(PathOf("stale.xml")));
    ASSERT_EQ(box->FrameCount(), 4);
    // Looks the frame up at each call. The second open below replaces the frames, and pointers
    // kept from the first would no longer be valid.
    const auto frame = [&](int i) { return box->Frames()[static_cast<std::size_t>(i)].get(); };
    EXPECT_FALSE(frame(0)->IsMarked());
    EXPECT_TRUE(frame(1)->IsMarked());
    EXPECT_EQ(frame(1)->StatusText(), " Not consistent ( = change in ancestor) !");
    EXPECT_TRUE(frame(1)->Recipe().has_value());
    EXPECT_TRUE(frame(2)->IsMarked());
    EXPECT_EQ(frame(2)->StatusText(), RecipeDroppedStatus);
    EXPECT_FALSE(frame(3)->IsMarked());
    EXPECT_TRUE(TakeMessages().empty());

    std::string odd = saved;
    // The notice is written as the value of the Stale attribute, so replacing that text in a copy
    // of the saved file is enough to make a bad notice.
    const std::string notice = "Stale=\"" + std::string(RecipeDroppedStatus) + "\"";
    ASSERT_NE(odd.find(notice), std::string::npos);
    // The character reference puts a real line break into the notice. A notice must fit the rules
    // for a title, which is one line, so the mark survives and the usual text takes its place.
    odd.replace(odd.find(notice), notice.size(), "Stale=\"two&#10;lines\"");
    WriteFile(PathOf("odd.xml"), odd);
    ASSERT_TRUE(project.OpenProject(PathOf("odd.xml")));
    EXPECT_TRUE(frame(2)->IsMarked());
    EXPECT_EQ(frame(2)->StatusText(), " Not consistent ( = change in ancestor) !");
}

TEST_F(ProjectOpen, AFileWithBothModesOpensInOne)
{
    // Ten to the power of 400, beyond the largest real of about 1.8E308, so this frame cannot be
    // converted into real numbers.
    const std::string huge = "1" + std::string(400, '0');
    struct Case {
        std::string firstMode, secondMode, second;
        // In the first two cases this is the mode of the first frame. In the third the first frame
        // is real but the second holds a number no real can take, so both open in fractions and it
        // is the first frame that gets converted.
        TCalcMode opened;
        std::vector<std::string> texts; // both frames' first cells
        std::string message;
    } cases[] = {
        {"0",
         "1",
         "1/4",
         cmReal,
         {"2.50", "0.25"},
         "The project holds matrices in both calculation modes. One matrix was converted into "
         "\"Real numbers\", as the mode switch converts them."},
        {"1",
         "0",
         "0.25",
         cmFraction,
         {"2 1/2", "1/4"},
         "The project holds matrices in both calculation modes. One matrix was converted into "
         "\"Fractions\", as the mode switch converts them."},
        {"0",
         "1",
         huge,
         cmFraction,
         {"2 1/2", huge},
         "The project holds matrices in both calculation modes. One matrix was converted into "
         "\"Fractions\", as the mode switch converts them (some fractions are beyond the range "
         "of real numbers)."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.second);
        const std::string path = PathOf("Mixed.xml");
        // The same value in the form the first frame's mode reads: 2.5 as a real, 5/2 as a
        // fraction. After opening in fractions it shows as 2 1/2.
        const std::string first = c.firstMode == "0" ? "2.5" : "5/2";
        WriteFile(path,
                  Project(R"(<Frames Count="2">)" +
                          Frame(1, "a", 1, 1, {first}, "<Mode>" + c.firstMode + "</Mode>") +
                          Frame(2, "b", 1, 1, {c.second}, "<Mode>" + c.secondMode + "</Mode>") +
                          "</Frames>" + R"(<Relations Count="1">)" +
                          Relation(1, "a", "b", "Transposion", "1") + "</Relations>"));
        host.shownModes.clear();
        ASSERT_TRUE(project.OpenProject(path));
        ASSERT_EQ(box->FrameCount(), 2);
        std::vector<std::string> texts;
        for (const auto &frame : box->Frames()) {
            EXPECT_EQ(frame->Matrix().Mode(), c.opened);
            texts.push_back(frame->Cells().Cell(0, 0));
        }
        EXPECT_EQ(texts, c.texts);
        EXPECT_EQ(host.shownModes, std::vector<TCalcMode>{c.opened});
        // The converted frame is marked as the mode switch marks it.
        const TFrameModel &converted =
            *box->Frames()[c.opened == (c.firstMode == "0" ? cmReal : cmFraction) ? 1 : 0];
        // The second frame was converted if the project opened in the first frame's mode,
        // otherwise the first one was. The index above works that out from the two modes, so a new
        // case needs no entry for it.
        EXPECT_TRUE(converted.IsMarked());
        EXPECT_EQ(TakeMessages(), std::vector<std::string>{c.message});
    }
}

TEST_F(ProjectOpen, ExactItemsOfAnyLengthAndOneMessageForManyRefusedItems)
{
    // An exact result longer than a typed number may be reads back as it was
    // written.
    const std::string tiny = "1/1" + std::string(12000, '0');
    const std::string path = PathOf("Long.xml");
    WriteFile(path, Project(R"(<Frames Count="1">)" +
                            Frame(1, "aaaaaaaaa", 1, 1, {tiny}, "<Mode>1</Mode>") + "</Frames>"));
    ASSERT_TRUE(project.OpenProject(path));
    ASSERT_EQ(box->FrameCount(), 1);
    // The grid has to show all of the 12001 digits below the line, neither shortened nor refused
    // for its length.
    EXPECT_EQ(box->Frames()[0]->Cells().Cell(0, 0), tiny);
    // Committing reads the grid again. A text this long would be refused if a user typed it, but
    // an untouched cell must still go through.
    EXPECT_TRUE(box->Frames()[0]->CommitGrid());

    // Fraction texts in a real-mode frame are refused cell by cell; the user
    // hears of it once.
    const std::string many = PathOf("Many.xml");
    WriteFile(many,
              Project(R"(<Frames Count="1">)" +
                      Frame(1, "bbbbbbbbb", 2, 2, {"1/2", "1/3", "1/4", "1/5"}) + "</Frames>"));
    ASSERT_TRUE(project.OpenProject(many));
    // Four items are refused, one named by the message and three counted behind it. The open
    // itself succeeds, since a bad item does not make the file unreadable.
    EXPECT_EQ(TakeMessages(), std::vector<std::string>{
                                  "Value added as fraction string, but fraction mode isn`t active. "
                                  "(3 more cells of the project were refused the same way.)"});
}

TEST_F(ProjectOpen, EveryFileTheProgramWritesOpensAgain)
{
    // No size refuses a file: larger ones than 64 MiB open too.
    constexpr std::size_t OldBound = 64 * 1024 * 1024;
    const std::string large = PathOf("Large.xml");
    std::string bytes = Project(R"(<Frames Count="1">)" +
                                Frame(1, "aaaaaaaaa", 1, 1, {"5"}, "<Mode>1</Mode>") + "</Frames>");
    // Padded with blanks after the root element, where XML allows white space. The file grows past
    // the bound while its content stays one small frame.
    bytes.resize(OldBound + 1, ' ');
    WriteFile(large, bytes);
    // Gives the memory of the large text back before the file is read.
    bytes = {};
    ASSERT_TRUE(project.OpenProject(large));
    ASSERT_EQ(box->FrameCount(), 1);
    EXPECT_EQ(box->Frames()[0]->Matrix().Items().GetText(0), "5");

    // An exact cell of more than a million digits keeps its value.
    std::string digits(1100000, '7');
    digits[0] = '-';
    // Position 1 keeps its 7, so the number does not start with a zero. From position 2 on, the
    // last digit of seven times the index runs through all ten digits (4, 1, 8, 5 and so on), and
    // lost or shifted digits would show.
    for (std::size_t i = 2; i < digits.size(); ++i)
        digits[i] = static_cast<char>('0' + i * 7 % 10);
    box->Clear();
    {
        // Lives just while the long matrix is made from its text. Saving and opening come after it
        // has ended and have to manage such a number without it.
        TWrittenNumberTexts longTexts;
        AddFrame(50, 50, MatrixOf({{digits, "1/3"}}, cmFraction), "Long");
    }
    // The project still carries the name of the large file, and the next save is meant to ask for
    // a new one.
    document.SetProjectFileName(std::string());
    ChooseFile(PathOf("Long.xml"));
    ASSERT_TRUE(project.SaveProject());
    box->Clear();
    ASSERT_TRUE(project.OpenProject(PathOf("Long.xml")));
    ASSERT_EQ(box->FrameCount(), 1);
    EXPECT_EQ(box->Frames()[0]->Matrix().Items().GetText(0), digits);
    EXPECT_EQ(box->Frames()[0]->Matrix().Items().GetText(1), "1/3");

    // A desktop with as many frames as it holds opens again whole.
    std::string frames = "<Frames Count=\"" + std::to_string(TBoxModel::MaxFrames) + "\">";
    for (int i = 1; i <= TBoxModel::MaxFrames; ++i)
        frames += Frame(i, std::to_string(i) + "k", 1, 1, {std::to_string(i)});
    WriteFile(PathOf("Full.xml"), Project(frames + "</Frames>"));
    ASSERT_TRUE(project.OpenProject(PathOf("Full.xml")));
    // The desktop is now at its limit. The limit must be inclusive when reading: a file with
    // exactly this many frames opens whole and is not cut short or refused.
    EXPECT_FALSE(box->HasRoomForFrames());
    // Goes over the handwritten file without a question, because the project got its name by being
    // opened. What opens next is the program's own output.
    ASSERT_TRUE(project.SaveProject());
    box->Clear();
    ASSERT_TRUE(project.OpenProject(PathOf("Full.xml")));
    ASSERT_EQ(box->FrameCount(), TBoxModel::MaxFrames);
    EXPECT_EQ(box->Frames().back()->Key(), std::to_string(TBoxModel::MaxFrames) + "k");
    EXPECT_EQ(box->Frames().back()->Matrix().Items().GetText(0),
              std::to_string(TBoxModel::MaxFrames) + ".00");
}

// Reading and writing may be cancelled (the window runs them on its worker):
// a cancelled save leaves the old file and nothing beside it, a cancelled
// open the desktop and its name; nothing is said.
TEST_F(ProjectOpen, CancelledWorkLeavesTheOldFileTheDesktopAndItsName)
{
    TFrameModel *a = AddFrame(50, 50, MatrixOf({{"1", "2"}, {"3", "4"}}), "A");
    const std::string target = PathOf("p.xml");
    ChooseFile(target);
    ASSERT_TRUE(project.SaveProject());
    const std::string saved = ReadFile(target);

    // The desktop now differs from the file, so a save that was carried out in spite of the cancel
    // would change the bytes compared below.
    a->SetCellText(0, 0, "5");
    host.modifiedCalls.clear();
    host.cancelWork = true;
    EXPECT_FALSE(project.SaveProject());
    EXPECT_EQ(ReadFile(target), saved);
    std::vector<std::string> files;
    // Lists the whole folder instead of looking for one name, so that a temporary file under any
    // name would be found.
    for (const auto &entry : fs::directory_iterator(Folder()))
        files.push_back(entry.path().filename().string());
    EXPECT_EQ(files, std::vector<std::string>{"p.xml"}) << "no temporary file is left";
    EXPECT_TRUE(host.modifiedCalls.empty()) << "the project stays modified";

    // Another name than the file about to be opened; with the same name, a change made by the
    // cancelled open could not be seen.
    document.SetProjectFileName(PathOf("other.xml"));
    const std::vector<std::string> before = Describe(*box);
    EXPECT_FALSE(project.OpenProject(target));
    EXPECT_EQ(Describe(*box), before);
    EXPECT_EQ(document.ProjectFileName(), PathOf("other.xml"));
    // Empty even after the successful save at the start: saving does not put a path on the recent
    // list, and a cancelled open must not either.
    EXPECT_TRUE(host.recent.empty());
    EXPECT_EQ(host.workTexts,
              (std::vector<std::string>{"Saving the project..", "Saving the project..",
                                        "Opening the project.."}));
}

// However many frames a file holds, each opens with its own title and key;
// a frame made afterwards gets a title and a key no frame has (titles
// compare in upper case).
TEST_F(ProjectOpen, FramesKeepTheirTitlesAndKeysAndNewFramesGetTheirOwn)
{
    std::vector<std::string> titles, keys;
    for (char letter = 'a'; letter <= 'z'; ++letter) {
        TFrameModel *frame = AddFrame(10 + letter, 10, MatrixOf({{"1"}}), std::string(1, letter));
        // Titles and keys are read back from the frame instead of being assumed, since the keys
        // are made by the box.
        titles.push_back(frame->Title());
        keys.push_back(frame->Key());
    }
    ChooseFile(PathOf("letters.xml"));
    ASSERT_TRUE(project.SaveProject());
    box->Clear();
    ASSERT_TRUE(project.OpenProject(PathOf("letters.xml")));
    std::vector<std::string> openedTitles, openedKeys;
    for (const auto &frame : box->Frames()) {
        openedTitles.push_back(frame->Title());
        openedKeys.push_back(frame->Key());
    }
    EXPECT_EQ(openedTitles, titles);
    EXPECT_EQ(openedKeys, keys);

    const TFrameModel *fresh = box->CreateFrame(10, 300, nullptr);
    // Titles compare in upper case, so the 26 small letters also use up the capitals. No title of
    // one letter is free, and the new frame gets one of three characters.
    EXPECT_EQ(fresh->Title().size(), 3u) << "every letter is taken: " << fresh->Title();
    EXPECT_EQ(std::count(keys.begin(), keys.end(), fresh->Key()), 0);
}

TEST_F(ProjectOpen, ByDialogKeepsTheLetterCaseOfPaths)
{
    fs::create_directories(PathOf("Sub Dir"));
    const std::string path = PathOf("Sub Dir/Proj.XML");
    WriteFile(path, Project("<Frames Count=\"1\">" + Frame(1, "A", 1, 1, {"1"}, "<Mode>1</Mode>") +
                            "</Frames>"));

    // Blanks around the chosen path are trimmed, while the blank inside the folder name and the
    // capitals have to stay.
    ChooseFile(" " + path + "  ");
    ASSERT_TRUE(project.OpenProject());
    std::vector<TFileDialogRequest> requests = TakeFileRequests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].caption, "Open project");
    EXPECT_EQ(requests[0].filter, "DATA project files (*.xml);;All files (*)");
    EXPECT_EQ(requests[0].folder, Folder());
    // The folder of the opened file becomes the starting folder of the next open dialog, kept with
    // its slash at the end.
    EXPECT_EQ(host.openPath, PathOf("Sub Dir") + "/");
    EXPECT_EQ(document.ProjectFileName(), path);
    EXPECT_EQ(host.recent, std::vector<std::string>{path});
    EXPECT_EQ(host.shownModes, std::vector<TCalcMode>{cmFraction});

    // Without its folder the dialog opens in the program's folder; cancelled,
    // nothing happens.
    host.openPath = PathOf("gone") + "/";
    host.programFolder = PathOf("Sub Dir") + "/";
    ChooseFile(std::nullopt);
    EXPECT_FALSE(project.OpenProject());
    requests = TakeFileRequests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].folder, host.programFolder);
    // Still the one query from the first open. The dialog comes before the question about saving,
    // so a cancelled dialog must not lead to that question.
    EXPECT_EQ(host.queryCalls, 1);
    EXPECT_EQ(box->FrameCount(), 1);
    EXPECT_EQ(document.ProjectFileName(), path);
}

TEST_F(ProjectOpen, NothingChangesBeforeTheUserAgrees)
{
    WriteFile(PathOf("p.xml"), Project(""));
    AddFrame(50, 50, MatrixOf({{"1"}}), "Mine");
    document.SetProjectFileName(PathOf("mine.xml"));

    // A missing file is reported as named, before any question.
    EXPECT_FALSE(project.OpenProject(PathOf("Missing.xml")));
    EXPECT_EQ(TakeMessages(),
              std::vector<std::string>{"File \"" + PathOf("Missing.xml") + "\" not found."});
    // A path that leads nowhere must not make the user decide about saving first.
    EXPECT_EQ(host.queryCalls, 0);

    host.cancelQuery = true;
    EXPECT_FALSE(project.OpenProject(PathOf("p.xml")));
    EXPECT_EQ(host.queryCalls, 1);
    // The file to be opened holds no frames, so a count of one shows that the desktop is still the
    // user's own.
    EXPECT_EQ(box->FrameCount(), 1);
    EXPECT_EQ(document.ProjectFileName(), PathOf("mine.xml"));
}

// The analysis results' recipes, one per result frame, the power's exponent
// as the value; an exponent the power command would refuse is no recipe.
TEST_F(ProjectOpen, AnalysisRecipesTravelAndAPowerOutOfRangeIsDropped)
{
    TFrameModel *a = AddFrame(50, 50, MatrixOf({{"1"}}), "A");
    std::vector<TRecipe> recipes;
    for (const char *name : {"EchelonForm", "Trace", "CharacteristicPolynomial", "Eigenvalues",
                             "EigenvaluesNotRational", "NullSpace", "LUDecompositionP",
                             "LUDecompositionL", "LUDecompositionU"})
        recipes.push_back({name, 0.0, {a->Key()}, {}});
    // The two ends of the range for an exponent. The table below takes -100 and 1000, the next
    // numbers outside it, and expects them to be dropped.
    recipes.push_back({"Power", -99.0, {a->Key()}, {}});
    recipes.push_back({"Power", 999.0, {a->Key()}, {}});
    for (std::size_t i = 0; i < recipes.size(); ++i)
        AddFrame(50 + 60 * static_cast<int>(i), 300, MatrixOf({{"2"}}), "R")->SetRecipe(recipes[i]);
    ChooseFile(PathOf("analysis.xml"));
    ASSERT_TRUE(project.SaveProject());
    ASSERT_TRUE(project.OpenProject(PathOf("analysis.xml")));
    // Frame A comes first and each recipe has its own frame after it, so recipe i belongs to frame
    // i + 1.
    ASSERT_EQ(box->FrameCount(), static_cast<int>(recipes.size()) + 1);
    for (std::size_t i = 0; i < recipes.size(); ++i)
        EXPECT_EQ(box->Frames()[i + 1]->Recipe(), recipes[i]) << recipes[i].Operation;
    EXPECT_TRUE(TakeMessages().empty());

    // A value as its operation needs it, or the frame stays data: a power
    // a whole number it takes, a scalar a finite real, the rest nothing; the
    // whole text is the number.
    const struct {
        const char *operation;
        // Goes into the attribute as it stands, which allows texts a lenient number parser would
        // take: a hexadecimal number, a trailing blank, nan and inf. 2147483648 is one more than a
        // 32-bit integer holds and checks that a value is not forced into one.
        const char *value;
        bool kept;
    } values[] = {
        {"Power", "2.5", false},
        {"Power", "1000", false},
        {"Power", "-100", false},
        {"Power", "nan", false},
        {"Power", "0x10", false},
        {"Power", "3 ", false},
        {"Power", "-99", true},
        {"Trace", "nan", false},
        {"Trace", "inf", false},
        {"Trace", "1e300", false},
        {"EchelonForm", "2147483648", false},
        {"LUDecompositionU", "-1e300", false},
        {"Trace", "0", true},
        {"ScalarMultiplication", "inf", false},
        {"ScalarAddition", "-nan", false},
        {"ScalarMultiplication", "0x10", false},
        {"ScalarMultiplication", "-2.5e-3", true},
    };
    for (const auto &c : values) {
        SCOPED_TRACE(std::string(c.operation) + " " + c.value);
        WriteFile(PathOf("value.xml"),
                  Project("<Frames Count=\"2\">" + Frame(1, "A", 1, 1, {"1"}) +
                          Frame(2, "B", 1, 1, {"2"},
                                std::string("<Recipe Operation=\"") + c.operation + "\" Value=\"" +
                                    c.value + "\"><Operand>A</Operand></Recipe>") +
                          "</Frames>"));
        // A bad value does not refuse the file. The frame opens with its matrix as plain data,
        // loses its recipe, and one message says so.
        ASSERT_TRUE(project.OpenProject(PathOf("value.xml")));
        ASSERT_EQ(box->FrameCount(), 2);
        EXPECT_EQ(box->Frames()[1]->Recipe().has_value(), c.kept);
        EXPECT_EQ(TakeMessages().size(), c.kept ? 0u : 1u);
    }
}

TEST_F(ProjectOpen, RecipesTravelWithTheirFramesOrAreDroppedWithOneMessage)
{
    TFrameModel *a = AddFrame(50, 50, MatrixOf({{"1"}}), "A");
    TFrameModel *b = AddFrame(400, 50, MatrixOf({{"2"}}), "B");
    TFrameModel *c = AddFrame(650, 50, MatrixOf({{"3"}}), "C");
    // Copies the key as a string, so the recipe can still be compared after the open has replaced
    // the frames it was taken from.
    const TRecipe scaled{"ScalarMultiplication", 0.1, {a->Key()}, {}};
    const TRecipe sum{"Addition", 0.0, {a->Key(), b->Key()}, {}};
    b->SetRecipe(scaled);
    c->SetRecipe(sum);
    ChooseFile(PathOf("recipes.xml"));
    ASSERT_TRUE(project.SaveProject());
    // Checks the written form itself: 0.1 in its shortest text and the operand by its key. A round
    // trip alone would not notice a change that writing and reading shared.
    EXPECT_NE(ReadFile(PathOf("recipes.xml"))
                  .find("<Recipe Operation=\"ScalarMultiplication\" Value=\"0.1\"><Operand>" +
                        a->Key() + "</Operand></Recipe>"),
              std::string::npos);
    ASSERT_TRUE(project.OpenProject(PathOf("recipes.xml")));
    ASSERT_EQ(box->FrameCount(), 3);
    EXPECT_EQ(box->Frames()[0]->Recipe(), std::nullopt);
    EXPECT_EQ(box->Frames()[1]->Recipe(), scaled);
    EXPECT_EQ(box->Frames()[2]->Recipe(), sum);
    EXPECT_TRUE(TakeMessages().empty());

    const std::string dropped = "Some results of the project cannot be recomputed: their recipe "
                                "names a missing matrix, a cycle or an unknown operation. They are "
                                "kept as data.";
    // Writes no Value attribute. An operation that takes no value must do without it, as the
    // Opposition that is kept in the first case shows.
    const auto recipe = [](const std::string &operation, const std::vector<std::string> &keys) {
        std::string xml = "<Recipe Operation=\"" + operation + "\">";
        for (const std::string &key : keys)
            xml += "<Operand>" + key + "</Operand>";
        return xml + "</Recipe>";
    };
    const struct {
        const char *name;
        std::string frames;
        // In the first case A has no recipe to begin with, B names a key that does not exist, C an
        // operation that does not, and D is kept. In the second A and B need each other, Addition
        // has one operand instead of two, and D names itself.
        std::vector<bool> kept; // per frame
    } cases[] = {
        {"a missing operand and an unknown operation",
         Frame(1, "A", 1, 1, {"1"}) + Frame(2, "B", 1, 1, {"2"}, recipe("Transposition", {"Z"})) +
             Frame(3, "C", 1, 1, {"3"}, recipe("Format C:", {"A"})) +
             Frame(4, "D", 1, 1, {"4"}, recipe("Opposition", {"A"})),
         {false, false, false, true}},
        {"a cycle, and operands that do not suit the operation",
         Frame(1, "A", 1, 1, {"1"}, recipe("Opposition", {"B"})) +
             Frame(2, "B", 1, 1, {"2"}, recipe("Opposition", {"A"})) +
             Frame(3, "C", 1, 1, {"3"}, recipe("Addition", {"A"})) +
             Frame(4, "D", 1, 1, {"4"}, recipe("Rank", {"D"})),
         {false, false, false, false}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        WriteFile(PathOf("broken.xml"), Project("<Frames Count=\"4\">" + c.frames + "</Frames>"));
        ASSERT_TRUE(project.OpenProject(PathOf("broken.xml")));
        ASSERT_EQ(box->FrameCount(), 4);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(box->Frames()[static_cast<std::size_t>(i)]->Recipe().has_value(),
                      c.kept[static_cast<std::size_t>(i)])
                << i;
        // One message however many recipes were dropped: two in the first case, four in the
        // second.
        EXPECT_EQ(TakeMessages(), std::vector<std::string>{dropped});
    }
}
