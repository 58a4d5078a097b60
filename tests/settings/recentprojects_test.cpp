// The recent-projects list on its way into and out of setup.xml, and the
// standard operation that takes a path into it.

#include "settings_test_support.h"

#include "settings/setup.h"

#include <string>
#include <vector>

namespace {

std::vector<std::string> Texts(const TVariable &list)
{
    std::vector<std::string> texts;
    for (const TValue &value : list.Values())
        texts.push_back(value.Value.text());
    return texts;
}

} // namespace

class RecentProjects : public SettingsTest {
protected:
    // A project file that exists, by its full path.
    std::string Project(const std::string &name)
    {
        WriteFile(name, "");
        return Folder() + name;
    }

    // Reads a RecentProjects element with the given Count and Recent_<i> texts
    // (an empty text leaves Recent_<i> out) into the list.
    void Read(const std::string &count, const std::vector<std::string> &paths, TVariable &list,
              const TAddRecentProject &add = {})
    {
        pugi::xml_document document;
        pugi::xml_node recent = document.append_child("setup").append_child("RecentProjects");
        if (!count.empty())
            recent.append_attribute("Count").set_value(count.c_str());
        for (std::size_t i = 0; i < paths.size(); ++i)
            if (!paths[i].empty())
                recent.append_child(("Recent_" + std::to_string(i)).c_str())
                    .text()
                    .set(paths[i].c_str());
        TSetup setup(Folder());
        EXPECT_TRUE(setup.ReadFromXml(document.document_element(), list, add));
    }
};

TEST_F(RecentProjects, AddTakesExistingFilesTrimmedInTheirOwnCase)
{
    const std::string first = Project("First.QRV");
    const std::string second = Project("second.qrv");
    TVariable list;
    EXPECT_TRUE(AddRecentProject(list, "  " + first + "\t"));
    EXPECT_TRUE(AddRecentProject(list, second));
    EXPECT_EQ(Texts(list), (std::vector<std::string>{second, first}));

    // Another letter case names another file, which does not exist here.
    EXPECT_FALSE(AddRecentProject(list, Folder() + "first.qrv"));
    EXPECT_FALSE(AddRecentProject(list, Folder() + "missing.qrv"));
    EXPECT_FALSE(AddRecentProject(list, Folder()));
    EXPECT_FALSE(AddRecentProject(list, ""));
    EXPECT_EQ(list.Count(), 2);

    // A path already there moves to the top.
    EXPECT_TRUE(AddRecentProject(list, first));
    EXPECT_EQ(Texts(list), (std::vector<std::string>{first, second}));
}

TEST_F(RecentProjects, ReadingRestoresTheStoredOrderOfExistingFiles)
{
    const std::string p0 = Project("p0.qrv");
    const std::string p2 = Project("p2.qrv");
    TVariable list;
    list.Add("/stale.qrv");
    Read("3", {p0, Folder() + "gone.qrv", p2}, list);
    EXPECT_EQ(Texts(list), (std::vector<std::string>{p0, p2}));

    // The same path twice is listed once, where it stood first.
    Read("3", {p2, p0, p2}, list);
    EXPECT_EQ(Texts(list), (std::vector<std::string>{p2, p0}));
}

TEST_F(RecentProjects, AtMostNineAreTakenCountingDownFromTheHighestIndex)
{
    // Twelve entries, two of them gone: the nine found first from Recent_11
    // down are 11, 9, 8, 7, 6, 4, 3, 2, 1.
    std::vector<std::string> paths;
    for (int i = 0; i < 12; ++i)
        paths.push_back(i == 10 || i == 5 ? Folder() + "gone.qrv"
                                          : Project(std::to_string(i) + ".qrv"));
    TVariable list;
    Read("12", paths, list);
    EXPECT_EQ(Texts(list),
              (std::vector<std::string>{paths[1], paths[2], paths[3], paths[4], paths[6], paths[7],
                                        paths[8], paths[9], paths[11]}));

    // The caller's operation hears the paths highest index first and is not
    // asked again once it took nine.
    std::vector<std::string> heard;
    Read("12", paths, list, [&heard](const std::string &path) {
        heard.push_back(path);
        return true;
    });
    EXPECT_EQ(heard, (std::vector<std::string>(paths.rbegin(), paths.rbegin() + 9)));
    EXPECT_EQ(list.Count(), 0) << "the list is cleared before the operation fills it";
}

TEST_F(RecentProjects, CountDecidesWhetherAndHowFarTheListIsRead)
{
    const std::string p0 = Project("p0.qrv");
    const std::string p1 = Project("p1.qrv");
    const struct {
        const char *count; // empty: no Count attribute
        std::vector<std::string> expected;
    } cases[] = {
        {"", {"/untouched.qrv"}},
        {"abc", {}},
        {"-1", {}},
        {"1", {p0}},
        {" 2 ", {p0, p1}},
        // Only the elements present are visited, so a huge Count costs nothing.
        {"2000000000", {p0, p1}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.count);
        TVariable list;
        list.Add("/untouched.qrv");
        Read(c.count, {p0, p1}, list);
        EXPECT_EQ(Texts(list), c.expected);
    }

    // Without the element the list is not touched either; names that are not
    // exactly Recent_<i> are no entries.
    TVariable list;
    list.Add("/untouched.qrv");
    pugi::xml_document document;
    document.load_string("<setup><Recent_0>x</Recent_0></setup>");
    TSetup(Folder()).ReadFromXml(document.document_element(), list);
    EXPECT_EQ(Texts(list), std::vector<std::string>{"/untouched.qrv"});
    document.load_string(("<setup><RecentProjects Count=\"5\"><Recent_01>" + p0 +
                          "</Recent_01><Recent_-1>" + p0 + "</Recent_-1><recent_1>" + p1 +
                          "</recent_1></RecentProjects></setup>")
                             .c_str());
    TSetup(Folder()).ReadFromXml(document.document_element(), list);
    EXPECT_EQ(list.Count(), 0);
}

TEST_F(RecentProjects, WritingKeepsAtMostNine)
{
    TSetup setup(Folder());
    for (int entries : {0, 1, 10}) {
        SCOPED_TRACE(entries);
        TVariable list;
        for (int i = 0; i < entries; ++i)
            list.Add("/projects/P" + std::to_string(i) + ".qrv");
        pugi::xml_document document;
        setup.WriteToXml(document.append_child("setup"), list);
        const pugi::xml_node recent = document.document_element().child("RecentProjects");
        if (entries == 0) {
            EXPECT_FALSE(recent);
            continue;
        }
        const int stored = std::min(entries, 9);
        EXPECT_EQ(recent.attribute("Count").as_string(), std::to_string(stored));
        std::vector<std::string> names, texts;
        for (const pugi::xml_node &child : recent.children()) {
            names.push_back(child.name());
            texts.push_back(child.text().get());
        }
        std::vector<std::string> expectedNames, expectedTexts;
        for (int i = 0; i < stored; ++i) {
            expectedNames.push_back("Recent_" + std::to_string(i));
            expectedTexts.push_back("/projects/P" + std::to_string(i) + ".qrv");
        }
        EXPECT_EQ(names, expectedNames);
        EXPECT_EQ(texts, expectedTexts);
    }
}
