// The desktop without its window: where new frames go, titles and keys,
// which frame is active after a removal, relations with their steps and
// line end points, and the consistency marking after an edit.

#include "desktop_test_support.h"

#include "core/helpers.h"

#include <algorithm>
#include <cctype>
#include <limits>
#include <set>
#include <string>
#include <vector>

using Points = std::vector<std::pair<int, int>>;

namespace {

// Turns the project's point type into a std::pair so that whole lists of points can be compared
// with EXPECT_EQ and written inline as brace lists of plain numbers.
std::pair<int, int> Pair(TIntPoint p)
{
    return {p.x, p.y};
}

// Reads the position from the frame itself rather than from the call that placed it, so a test
// sees where the frame really ended up. The order is left, then top, matching the x, y order of
// Points.
std::pair<int, int> TopLeft(const TFrameModel *frame)
{
    return {frame->Left(), frame->Top()};
}

// "A>B" for a relation from the frame titled A to the frame titled B.
std::vector<std::string> RelationNames(const TBoxModel &box)
{
    std::vector<std::string> names;
    // The list order is kept and not sorted, so the tests that compare these names also pin the
    // order in which relations were added and the order that remains after a removal.
    for (const auto &relation : box.Relations())
        names.push_back(relation->Source->Title() + ">" + relation->Dest->Title());
    return names;
}

} // namespace

using Placement = DesktopTest;

TEST_F(Placement, NewFramesFillTheDesktopRowByRow)
{
    // A frame of 250 x 200 with a gap of 50 takes a step of 300 across and 250 down. In 1000 x 700
    // that gives three columns (50, 350, 650) and two rows (50, 300). The seventh frame no longer
    // fits a visible cell and starts a third row at 550.
    box->SetClientSize(1000, 700);
    Points places;
    for (int i = 0; i < 8; ++i)
        places.push_back(TopLeft(NewFrame()));
    // Three columns and two rows of cells; then rows below them (the desktop
    // scrolls), never on top of a frame.
    EXPECT_EQ(places, (Points{{50, 50},
                              {350, 50},
                              {650, 50},
                              {50, 300},
                              {350, 300},
                              {650, 300},
                              {50, 550},
                              {350, 550}}));
    // The sixth frame sits at (650, 300). Its slot is counted from 1, so the expected pair is row
    // 2, column 3, while the index into Frames() is counted from 0.
    const TFrameModel *frame = box->Frames()[5].get();
    EXPECT_EQ(std::make_pair(frame->SlotRow, frame->SlotCol), std::make_pair(2, 3));
    EXPECT_EQ(frame->Width(), 250);
    EXPECT_EQ(frame->Height(), 200);
}

TEST_F(Placement, TooSmallADesktopHasNoCell)
{
    // A cell needs strictly more room than its step: a width of 300 gives no column and 301 gives
    // one, and in the same way a height of 250 gives no row and 251 gives one. Without a cell the
    // first frame goes to (10, 10) and the later ones to (20, 20), where they may lie on top of
    // each other.
    const struct {
        int width, height;
        Points places;
    } cases[] = {
        {299, 700, {{10, 10}, {20, 20}, {20, 20}}},
        {300, 700, {{10, 10}, {20, 20}, {20, 20}}},
        {1000, 250, {{10, 10}, {20, 20}, {20, 20}}},
        // One cell: the rows below it follow.
        {301, 251, {{50, 50}, {50, 300}, {50, 550}}},
    };
    for (const auto &c : cases) {
        // Frames left over from the previous case would occupy cells and shift the expected
        // places, so the box is emptied before the new client size is applied.
        box->Clear();
        box->SetClientSize(c.width, c.height);
        Points places;
        for (std::size_t i = 0; i < c.places.size(); ++i)
            places.push_back(TopLeft(NewFrame()));
        EXPECT_EQ(places, c.places) << c.width << " x " << c.height;
    }
}

TEST_F(Placement, ResultOfTwoOperandsGoesBesideOrBelowTheLeftOperand)
{
    // First and second are indexes into the frames list, and first is the left operand. Operands
    // side by side send the result down the left operand's column; stacked operands send it along
    // the left operand's row. When that line is full, when align is off, or when both operands are
    // the same frame, the result takes the first free cell in reading order, which is (650, 50) in
    // these cases.
    const struct {
        const char *what;
        Points frames;
        int first, second;
        bool align;
        std::pair<int, int> place;
    } cases[] = {
        {"side by side: column of the left operand", {{50, 50}, {350, 50}}, 0, 1, true, {50, 300}},
        {"side by side, next cell of the column used",
         {{50, 50}, {350, 50}, {50, 300}},
         0,
         1,
         true,
         {50, 550}},
        {"side by side, column full: first free cell",
         {{50, 50}, {350, 50}, {50, 300}, {50, 550}},
         0,
         1,
         true,
         {650, 50}},
        {"right operand left of the first", {{50, 50}, {350, 50}}, 1, 0, true, {350, 300}},
        {"stacked: row of the left operand",
         {{650, 50}, {650, 300}, {50, 50}},
         0,
         1,
         true,
         {350, 50}},
        {"stacked, left operand below", {{650, 50}, {650, 300}}, 1, 0, true, {50, 300}},
        {"no alignment", {{50, 50}, {350, 50}}, 0, 1, false, {650, 50}},
        {"one frame as both operands", {{50, 50}, {350, 50}}, 0, 0, true, {650, 50}},
    };
    for (const auto &c : cases) {
        box->Clear();
        // Although 1000 / 250 is 4, only three rows exist, because a row needs strictly more room
        // than its step. This is what makes the column at x 50 full after 50, 300 and 550 in the
        // third case; a fourth row would give that result another place.
        box->SetClientSize(1000, 1000); // cells at x 50, 350, 650 and y 50, 300, 550
        for (const auto &[left, top] : c.frames)
            box->CreateFrame(left, top, nullptr);
        // The hint points into the box's own frames, so it is built after the frames are created
        // and used before the next Clear.
        TPlaceHint hint;
        hint.First = box->Frames()[static_cast<std::size_t>(c.first)].get();
        hint.Second = box->Frames()[static_cast<std::size_t>(c.second)].get();
        hint.Align = c.align;
        EXPECT_EQ(TopLeft(NewFrame(hint)), c.place) << c.what;
    }
}

TEST_F(Placement, DraggedFrameClaimsEveryCellItTouches)
{
    box->SetClientSize(1000, 700);
    TFrameModel *dragged = NewFrame();
    // Its corners lie in the cells of rows 1 and 2, columns 1 and 2.
    dragged->SetBounds(200, 200, 250, 200);
    // The dragged frame covers x 200 to 450 and y 200 to 400, so its four corners block the first
    // two cells of both visible rows. Only the third column is free there, and after (650, 50) and
    // (650, 300) the next frame must start the row at 550.
    EXPECT_EQ(TopLeft(NewFrame()), std::make_pair(650, 50));
    // A frame records a single slot even when it touches four cells. The expected one is the cell
    // of its bottom right corner (450, 400), which is row 2, column 2.
    EXPECT_EQ(std::make_pair(dragged->SlotRow, dragged->SlotCol), std::make_pair(2, 2));
    EXPECT_EQ(TopLeft(NewFrame()), std::make_pair(650, 300));
    EXPECT_EQ(TopLeft(NewFrame()), std::make_pair(50, 550));
}

TEST_F(Placement, HorizontalPairDependsOnTheAngleBetweenCentres)
{
    // The pair counts as horizontal when the distance across is larger than the distance down: 300
    // against 290 is horizontal, 300 against 310 is not. On an exact diagonal the direction
    // decides: below right and above left count as vertical, below left and above right as
    // horizontal. Changing a comparison at a sector's edge shows up in those four cases.
    const struct {
        int dx, dy; // of the first frame from the second
        bool horizontal;
    } cases[] = {
        {300, 0, true},    {-300, 0, true},   {0, 300, false},     {0, -300, false},
        {100, 100, false}, {-100, 100, true}, {-100, -100, false}, {100, -100, true},
        {300, 290, true},  {300, 310, false}, {-300, 290, true},   {-300, -310, false},
    };
    TFrameModel *b = box->CreateFrame(400, 400, nullptr);
    TFrameModel *a = box->CreateFrame(0, 0, nullptr);
    for (const auto &c : cases) {
        // Both frames are 250 x 200, so the offset between their top left corners equals the
        // offset between their centres, and dx and dy can be used directly as the distances being
        // judged.
        a->SetBounds(400 + c.dx, 400 + c.dy, 250, 200);
        EXPECT_EQ(box->IsHorizontalPair(*a, *b), c.horizontal) << c.dx << ", " << c.dy;
    }
}

TEST_F(Placement, BoundsAndExtentCoverEveryFrame)
{
    box->SetClientSize(1000, 700);
    // With no frame there is no rectangle to report, and -1 marks that. A real frame at the
    // desktop's corner would give 0, so the two stay distinguishable.
    EXPECT_EQ(box->FramesBounds().Left, -1);
    EXPECT_EQ(box->FramesBounds().Top, -1);
    box->CreateFrame(600, 400, nullptr);
    TFrameModel *frame = box->CreateFrame(50, 80, nullptr);
    // The bounds are the union of both frames: left 50 and top 80 come from the second frame,
    // right 600 + 250 = 850 and bottom 400 + 200 = 600 from the first.
    const TIntRect bounds = box->FramesBounds();
    EXPECT_EQ((std::vector<int>{bounds.Left, bounds.Top, bounds.Right, bounds.Bottom}),
              (std::vector<int>{50, 80, 850, 600}));
    // The extent never falls below the client size, so bounds ending at 850 and 600 still give
    // 1000 and 700. After the move the frame's far edges, 900 + 250 = 1150 and 650 + 200 = 850,
    // exceed the client area and take over, with no gap added.
    EXPECT_EQ(box->ExtentWidth(), 1000);
    EXPECT_EQ(box->ExtentHeight(), 700);
    frame->SetBounds(900, 650, 250, 200);
    EXPECT_EQ(box->ExtentWidth(), 1150);
    EXPECT_EQ(box->ExtentHeight(), 850);
}

using Frames = DesktopTest;

TEST_F(Frames, NewTitleIsTheFirstFreeLetter)
{
    // A letter is taken only when a whole title, trimmed and ignoring case, equals it. So " a "
    // blocks A, but "AA", "A B" and "A1" do not. Gaps are filled from the front: with just "B" in
    // use the next title is A, not C.
    const struct {
        std::vector<std::string> titles;
        const char *next;
    } cases[] = {
        {{}, "A"}, {{"A", "B"}, "C"}, {{" a ", "b"}, "C"}, {{"B"}, "A"}, {{"AA", "A B", "A1"}, "A"},
    };
    for (const auto &c : cases) {
        box->Clear();
        for (const std::string &title : c.titles)
            NewFrame()->SetTitle(title);
        EXPECT_EQ(box->NewTitle(), c.next);
    }
}

TEST_F(Frames, TitleInUseIgnoresCaseAndBlanksButTitleExistsDoesNot)
{
    NewFrame()->SetTitle("a");
    NewFrame()->SetTitle(" B ");
    // The two lookups differ on purpose in these rows: " A " is in use because of the frame titled
    // "a", but does not exist as an exact title. An empty title is neither in use nor existing.
    const struct {
        const char *title;
        bool inUse, exists;
    } cases[] = {
        {"a", true, true},   {"A", true, false}, {" A ", true, false}, {"B", true, false},
        {" B ", true, true}, {"b", true, false}, {"C", false, false},  {"", false, false},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(box->TitleInUse(c.title), c.inUse) << "'" << c.title << "'";
        EXPECT_EQ(box->TitleExists(c.title), c.exists) << "'" << c.title << "'";
    }
}

TEST_F(Frames, TitlesCompareInUpperCaseForEveryLetter)
{
    NewFrame()->SetTitle("\u00e4");    // ä
    NewFrame()->SetTitle(" \u00d6l "); // Öl
    // These letters take more than one byte in UTF-8, so folding case byte by byte in the C locale
    // would miss them. The list mixes case changes with added and missing blanks to show that both
    // are ignored together.
    for (const char *title : {"\u00c4", " \u00e4", "\u00f6L", "\u00d6L "})
        EXPECT_TRUE(box->TitleInUse(title)) << title;
    EXPECT_FALSE(box->TitleInUse("\u00e5")); // å
    EXPECT_TRUE(box->TitleExists("\u00e4"));
    EXPECT_FALSE(box->TitleExists("\u00c4"));
}

TEST_F(Frames, AfterTwentySixLettersTitlesAreRandomThreeLetterTexts)
{
    std::vector<std::string> titles;
    for (int i = 0; i < 26; ++i)
        titles.push_back(NewFrame()->Title());
    EXPECT_EQ(titles.front(), "A");
    EXPECT_EQ(titles.back(), "Z");
    // Any case and surrounding blanks still count as the letter being in use.
    for (std::size_t i = 0; i < titles.size(); ++i)
        box->Frames()[i]->SetTitle(i % 2 ? " " + std::string(1, char(std::tolower(titles[i][0])))
                                         : titles[i] + "  ");

    for (int i = 0; i < 30; ++i) {
        const std::string title = NewFrame()->Title();
        ASSERT_EQ(title.size(), 3u) << title;
        for (char letter : title)
            EXPECT_NE(RandomTextAlphabet.find(letter), std::string_view::npos) << title;
    }
    // Uniqueness is checked the way titles are compared, trimmed and in upper case. The set drops
    // duplicates, so it reaches the frame count of 26 + 30 = 56 only if no random title repeats
    // another one, even in a different case.
    std::set<std::string> inUse;
    for (const auto &frame : box->Frames()) {
        std::string title = Trim(frame->Title());
        for (char &letter : title)
            letter = char(std::toupper(static_cast<unsigned char>(letter)));
        inUse.insert(title);
    }
    EXPECT_EQ(inUse.size(), box->Frames().size());
}

TEST_F(Frames, KeysAreNineLowerCaseLettersAndUnique)
{
    std::set<std::string> keys;
    for (int i = 0; i < 40; ++i) {
        const TFrameModel *frame = NewFrame();
        const std::string &key = frame->Key();
        // Stops the test at a key of the wrong length, since the per-letter checks below would
        // pass trivially on an empty key.
        ASSERT_EQ(key.size(), 9u) << key;
        for (char letter : key)
            EXPECT_NE(RandomTextAlphabet.find(char(std::toupper(letter))), std::string_view::npos)
                << key;
        EXPECT_TRUE(std::all_of(key.begin(), key.end(), [](char l) {
            return std::islower(static_cast<unsigned char>(l)) != 0;
        }));
        keys.insert(key);
        EXPECT_EQ(box->FindFrameByKey(key), frame);
    }
    EXPECT_EQ(keys.size(), 40u);

    // The stored key is all lower case, so its upper case form always differs from it. Finding
    // nothing shows that key lookup, unlike the title check, respects case.
    std::string upper = box->Frames()[0]->Key();
    for (char &letter : upper)
        letter = char(std::toupper(letter));
    EXPECT_EQ(box->FindFrameByKey(upper), nullptr);
    EXPECT_EQ(box->FindFrameByKey(""), nullptr);
}

TEST_F(Frames, RemovingAFrameActivatesTheOneCreatedAfterIt)
{
    // The frames are A to D in order of creation. Removing B activates C, the next one created.
    // Removing D has no later frame and falls back to C. Removing A activates B even though D was
    // active and still exists, so a removal moves the active frame in that case too.
    const struct {
        const char *what;
        int removed, active;
        const char *activeAfter;
    } cases[] = {
        {"middle frame", 1, 1, "C"},
        {"newest frame", 3, 3, "C"},
        {"oldest frame while the newest is active", 0, 3, "B"},
    };
    for (const auto &c : cases) {
        box->Clear();
        for (int i = 0; i < 4; ++i)
            NewFrame();
        box->SetActiveFrame(box->Frames()[static_cast<std::size_t>(c.active)].get());
        box->RemoveFrame(box->Frames()[static_cast<std::size_t>(c.removed)].get());
        EXPECT_EQ(box->FrameCount(), 3) << c.what;
        // Must stop the test on null, because the next line reads the title through this pointer.
        ASSERT_NE(box->ActiveFrame(), nullptr) << c.what;
        EXPECT_EQ(box->ActiveFrame()->Title(), c.activeAfter) << c.what;
    }

    box->Clear();
    box->RemoveFrame(NewFrame());
    EXPECT_EQ(box->FrameCount(), 0);
    EXPECT_EQ(box->ActiveFrame(), nullptr) << "the last frame";
}

TEST_F(Frames, DeleteFrameRemovesExactlyItsRelations)
{
    for (int i = 0; i < 5; ++i)
        NewFrame(); // A to E
    // Looks the frame up by position at each call. Positions shift down once a frame is deleted,
    // so after that f(1) would mean C instead of B.
    auto f = [this](int i) { return box->Frames()[static_cast<std::size_t>(i)].get(); };
    box->AddRelation(f(0), f(1));
    box->AddRelation(f(0), f(4));
    box->AddRelation(f(1), f(2));
    box->AddRelation(f(3), f(4));
    box->AddRelation(f(1), f(3));

    // B takes part in A>B, B>C and B>D, as destination or as source, and all three go. The frames
    // C and D stay although they were computed from B, and the two remaining relations keep their
    // order.
    box->DeleteFrame(f(1));
    EXPECT_EQ(RelationNames(*box), (std::vector<std::string>{"A>E", "D>E"}));
    std::vector<std::string> titles;
    for (const auto &frame : box->Frames())
        titles.push_back(frame->Title());
    EXPECT_EQ(titles, (std::vector<std::string>{"A", "C", "D", "E"}));

    box->Clear();
    EXPECT_EQ(box->FrameCount(), 0);
    EXPECT_TRUE(box->Relations().empty());
    EXPECT_EQ(box->ActiveFrame(), nullptr);
    EXPECT_EQ(box->NewTitle(), "A");
}

TEST_F(Frames, CloneCopiesTheMatrixIntoANewFrameWithoutRelation)
{
    const TMatrix fractions = MatrixOf({{"1/3", "2"}, {"-1 1/2", "0"}, {"5", "7/8"}}, cmFraction);
    TFrameModel *original = NewFrame({}, &fractions);
    TFrameModel *clone = box->CloneFrame(original);
    EXPECT_EQ(TopLeft(clone), std::make_pair(350, 50));
    EXPECT_EQ(clone->Title(), "B");
    EXPECT_NE(clone->Key(), original->Key());
    EXPECT_EQ(clone->Matrix().Mode(), cmFraction);
    EXPECT_EQ(Texts(clone->Cells()), Texts(original->Cells()));
    EXPECT_EQ(clone->Matrix().RowCount(), 3);
    // Matrix positions count from 1 while grid cells count from 0, so (3, 2) is the last cell, the
    // "7/8" of the third row.
    EXPECT_EQ(clone->Matrix().GetText(3, 2), "7/8");
    EXPECT_TRUE(box->Relations().empty());
    EXPECT_EQ(box->ActiveFrame(), clone);
}

using Relations = DesktopTest;

TEST_F(Relations, StepIsOneMoreThanTheLargestStep)
{
    TFrameModel *a = NewFrame();
    TFrameModel *b = NewFrame();
    TFrameModel *c = NewFrame();
    EXPECT_EQ(box->MaxStep(), 0);
    TRelation *first = box->AddRelation(a, b);
    EXPECT_EQ(first->Step, 1);
    EXPECT_EQ(first->Title, "");
    first->Title = "Determinant";
    EXPECT_EQ(first->DisplayLabel(), "Step 1 - Determinant");

    // A project file may store any step; the next relation continues from the largest.
    first->Step = 4;
    EXPECT_EQ(box->AddRelation(b, c)->Step, 5);

    // Both relations of a two-matrices operation share the step the caller gives them.
    TFrameModel *sum = NewFrame();
    // The shared step must be read before either relation is added. Adding the left one already
    // gives it 6, which would push a later reading, and the right one's own step, to 7. Writing 6
    // into both undoes that, and the next relation continues with 7.
    const int step = box->MaxStep() + 1;
    TRelation *left = box->AddRelation(a, sum);
    TRelation *right = box->AddRelation(b, sum);
    left->Step = right->Step = step;
    left->Title = "Addition(left)";
    right->Title = "Addition(right)";
    EXPECT_EQ(left->DisplayLabel(), "Step 6 - Addition(left)");
    EXPECT_EQ(right->DisplayLabel(), "Step 6 - Addition(right)");
    EXPECT_EQ(box->AddRelation(c, sum)->Step, 7);

    // At the largest integer the next step stays there instead of overflowing.
    left->Step = std::numeric_limits<int>::max();
    EXPECT_EQ(box->NextStep(), std::numeric_limits<int>::max());
    EXPECT_EQ(box->AddRelation(a, c)->Step, std::numeric_limits<int>::max());
}

TEST_F(Relations, FindAndRemoveWorkInListOrder)
{
    TFrameModel *a = NewFrame();
    TFrameModel *b = NewFrame();
    TFrameModel *c = NewFrame();
    TRelation *ab = box->AddRelation(a, b);
    TRelation *bc = box->AddRelation(b, c);
    // B belongs to both relations, as destination of the first and source of the second. The
    // lookup takes either role and returns the earliest match in the list, which is A>B.
    EXPECT_EQ(box->FindRelationOf(b), ab);
    EXPECT_EQ(box->FindRelationOf(c), bc);
    EXPECT_TRUE(box->HasDescendant(a));
    EXPECT_FALSE(box->HasAncestor(a));
    EXPECT_TRUE(box->HasAncestor(b));
    EXPECT_TRUE(box->HasDescendant(b));
    EXPECT_FALSE(box->HasDescendant(c));

    // This relation was never added to the box, so removing it must leave the list untouched
    // instead of failing or dropping a neighbour.
    TRelation stranger{a, c, "x", 9};
    box->RemoveRelation(&stranger);
    EXPECT_EQ(RelationNames(*box), (std::vector<std::string>{"A>B", "B>C"}));
    box->RemoveRelation(ab);
    EXPECT_EQ(box->FindRelationOf(a), nullptr);
    EXPECT_FALSE(box->HasAncestor(b));
    box->RemoveRelationsOf(c);
    EXPECT_TRUE(box->Relations().empty());
    EXPECT_EQ(box->MaxStep(), 0);
}

TEST_F(Relations, LinePointsJoinTheFacingSidesOfTheFrames)
{
    // The result frame D at (400, 400), 250 x 200; the source S around it.
    const struct {
        const char *where; // S as seen from D
        int left, top;
        Points points; // on S, on D
    } cases[] = {
        {"right", 750, 400, {{750, 500}, {650, 500}}},
        {"below right", 750, 700, {{750, 700}, {650, 600}}},
        {"below", 400, 700, {{525, 700}, {525, 600}}},
        {"below left", 50, 700, {{300, 700}, {400, 600}}},
        {"left", 50, 400, {{300, 500}, {400, 500}}},
        {"above left", 50, 100, {{300, 300}, {400, 400}}},
        {"above", 400, 100, {{525, 300}, {525, 400}}},
        {"above right", 750, 100, {{750, 300}, {650, 400}}},
        {"exactly diagonal (45)", 700, 700, {{700, 700}, {650, 600}}},
        {"right, at 330 after rounding", 1000, 54, {{1000, 154}, {650, 500}}},
        {"above right, at 329", 1000, 45, {{1000, 245}, {650, 400}}},
    };
    TFrameModel *dest = box->CreateFrame(400, 400, nullptr);
    TFrameModel *source = box->CreateFrame(0, 0, nullptr);
    for (const auto &c : cases) {
        source->SetBounds(c.left, c.top, 250, 200);
        const auto [onSource, onDest] = TBoxModel::GetLinePoints(*source, *dest);
        EXPECT_EQ((Points{Pair(onSource), Pair(onDest)}), c.points) << c.where;
    }

    // The placements the commands produce: a result to the right of or below its source.
    box->Clear();
    TFrameModel *s = box->CreateFrame(50, 50, nullptr);
    TFrameModel *right = box->CreateFrame(350, 50, nullptr);
    TFrameModel *below = box->CreateFrame(50, 300, nullptr);
    const auto [r1, r2] = TBoxModel::GetLinePoints(*s, *right);
    EXPECT_EQ((Points{Pair(r1), Pair(r2)}), (Points{{300, 150}, {350, 150}}));
    const auto [b1, b2] = TBoxModel::GetLinePoints(*s, *below);
    EXPECT_EQ((Points{Pair(b1), Pair(b2)}), (Points{{175, 250}, {175, 300}}));
}

using Consistency = DesktopTest;

namespace {

// A user edit of the frame's first cell.
void EditFirstCell(TFrameModel &frame, const std::string &text)
{
    // The order matters: the text at the start of editing is what the end is compared with, so
    // setting the cell before EditStarted would make the edit look like no change.
    frame.EditStarted(0, 0);
    frame.SetCellText(0, 0, text);
    frame.EditEnded(0, 0);
}

// The leading blank is part of the status text and has to stay for the comparisons to hold.
const std::string Data = " Not consistent ( = change in data)";
const std::string Ancestor = " Not consistent ( = change in ancestor) !";

} // namespace

TEST_F(Consistency, EditMarksTheFrameAndEverythingComputedFromIt)
{
    // A -> B -> C, A -> D, B -> D; E stands alone.
    const struct {
        int edited;
        std::vector<std::string> status; // of A to E afterwards
    } cases[] = {
        {0, {Data, Ancestor, Ancestor, Ancestor, ""}},
        {1, {"", Data, Ancestor, Ancestor, ""}},
        {2, {"", "", Data, "", ""}},
        {3, {"", "", "", Data, ""}},
        {4, {"", "", "", "", ""}},
    };
    for (const auto &c : cases) {
        box->Clear();
        std::vector<TFrameModel *> f;
        for (int i = 0; i < 5; ++i)
            f.push_back(NewFrame());
        box->AddRelation(f[0], f[1]);
        box->AddRelation(f[1], f[2]);
        box->AddRelation(f[0], f[3]);
        box->AddRelation(f[1], f[3]);
        // Creating frames and relations may itself report changes, so the record is emptied here
        // and holds just what the edit causes.
        host.modifiedCalls.clear();

        EditFirstCell(*f[static_cast<std::size_t>(c.edited)], "5");
        std::vector<std::string> status;
        for (const TFrameModel *frame : f)
            status.push_back(frame->StatusText());
        EXPECT_EQ(status, c.status) << "edited " << f[static_cast<std::size_t>(c.edited)]->Title();
        // A single report is expected however many frames get marked, and also for E, where none
        // is: the project has changed either way.
        EXPECT_EQ(host.modifiedCalls, std::vector<bool>{true});
    }
}

TEST_F(Consistency, EditToTheSameTextMarksNothing)
{
    TFrameModel *a = NewFrame();
    TFrameModel *b = NewFrame();
    box->AddRelation(a, b);
    host.modifiedCalls.clear();
    // With two decimals a new frame's cells already read "0.00", so this edit runs through start
    // and end without altering the text.
    EditFirstCell(*a, "0.00");
    EXPECT_FALSE(a->IsMarked());
    EXPECT_FALSE(b->IsMarked());
    EXPECT_TRUE(host.modifiedCalls.empty());
}

TEST_F(Consistency, CycleFromAnEditedProjectFileEnds)
{
    TFrameModel *a = NewFrame();
    TFrameModel *b = NewFrame();
    TFrameModel *c = NewFrame();
    box->AddRelation(a, b);
    box->AddRelation(b, c);
    box->AddRelation(c, a);
    // Marking walks from B to C to A and comes back to B. The test can finish only if the walk
    // stops at a frame it has already reached.
    EditFirstCell(*b, "1");
    EXPECT_EQ(c->StatusText(), Ancestor);
    EXPECT_TRUE(a->IsMarked());
    EXPECT_TRUE(b->IsMarked());
}
