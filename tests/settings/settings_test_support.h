#pragma once

// What the settings tests share: a program folder of their own (a fresh
// temporary folder) and a message sink that records what the store would have
// shown the user. A test that does not claim a message with TakeMessages()
// fails when one is shown anyway.

#include "messagerecorder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

class SettingsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "quorvel-settings-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_folder = pattern;
    }

    void TearDown() override
    {
        for (const std::string &text : m_messages.Take())
            ADD_FAILURE() << "unexpected message: \"" << text << "\"";
        std::error_code ignored;
        std::filesystem::permissions(m_folder, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ignored);
        std::filesystem::remove_all(m_folder, ignored);
    }

    // The program folder as the program hands it over: with its separator.
    std::string Folder() const { return m_folder.string() + "/"; }
    std::filesystem::path PathOf(const std::string &name) const { return m_folder / name; }

    void WriteFile(const std::string &name, const std::string &bytes) const
    {
        std::ofstream file(PathOf(name), std::ios::binary);
        file << bytes;
        ASSERT_TRUE(file.good()) << name;
    }

    std::string ReadFile(const std::string &name) const
    {
        std::ifstream file(PathOf(name), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(file), {});
    }

    // The messages shown since the last call; they count as expected.
    std::vector<std::string> TakeMessages() { return m_messages.Take(); }

private:
    std::filesystem::path m_folder;
    MessageRecorder m_messages;
};
