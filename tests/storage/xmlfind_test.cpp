// Finding elements in the files the program reads: the one search rule,
// with names matched exactly (setup.xml) or in any letter case (projects).
#include "storage/xmlfind.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using XmlFind::TNameCase;

namespace {

// Where an element sits: the names from the root element down to it.
std::string PathOf(pugi::xml_node node)
{
    std::vector<std::string> names;
    for (; node.type() == pugi::node_element; node = node.parent())
        names.insert(names.begin(), node.name());
    std::string path;
    for (const std::string &name : names)
        path += (path.empty() ? "" : "/") + name;
    return path;
}

} // namespace

TEST(XmlFind, FirstElementOfTheNameBelowInDocumentOrder)
{
    pugi::xml_document document;
    ASSERT_TRUE(document.load_string("<r><a><App>1</App></a><app>2</app><APP>3</APP>"
                                     "<Item_2/><w><item_1/></w><Item_01/><Item_3/></r>"));
    const pugi::xml_node root = document.document_element();
    const struct {
        const char *name;
        TNameCase nameCase;
        const char *text; // of the element found; empty: none
    } cases[] = {
        {"App", TNameCase::Exact, "1"}, // depth first: the nested one comes first
        {"app", TNameCase::Exact, "2"}, // exact names skip the others
        {"APP", TNameCase::Exact, "3"},
        {"aPp", TNameCase::Exact, ""},
        {"aPp", TNameCase::AnyCase, "1"},
        {"Ap", TNameCase::AnyCase, ""}, // a whole name, not a part of one
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.name) + (c.nameCase == TNameCase::Exact ? " exact" : " any"));
        const pugi::xml_node found = XmlFind::FindElement(root, c.name, c.nameCase);
        EXPECT_EQ(std::string(found.text().get()), c.text);
    }
    // A value is read from a direct child only.
    EXPECT_FALSE(XmlFind::FindChild(root, "App", TNameCase::Exact));
    EXPECT_EQ(XmlFind::TextValue(root, "app", TNameCase::Exact), "2");

    // Numbered elements: as the program writes them, from 1 up to the last
    // asked for, at any depth, in any case when so asked.
    std::vector<std::string> found;
    for (const auto &[n, node] : XmlFind::NumberedElements(root, "item_", 2, TNameCase::AnyCase))
        found.push_back(std::to_string(n) + " " + PathOf(node));
    EXPECT_EQ(found, (std::vector<std::string>{"1 r/w/item_1", "2 r/Item_2"}));
    EXPECT_EQ(XmlFind::NumberedElements(root, "item_", 3, TNameCase::Exact).size(), 1u);
}
