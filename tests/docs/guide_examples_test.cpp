// The user guide's worked examples, computed by the program: each is marked
// in the guide by a comment the reader does not see,
//   <!-- computed: [--mode fraction] COMMAND ARGUMENTS -->
// with its matrices written in brackets ([1 2; 3 4]). quorvel_cli computes
// the command, and every number of its result must appear, in order, in
// the guide from the comment to the next heading, as the same value (a
// real shown with four decimals, a fraction, a mixed number "4 1/2", a
// negative whole number either "-2" or "-2/1").
#include "cli/cli.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

std::string ReadGuide()
{
    std::ifstream file(QUORVEL_GUIDE_MD, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// The value of a number as the program or the guide writes it.
std::optional<double> ValueOf(const std::string &text)
{
    static const std::regex decimal(R"(-?\d+(\.\d+)?([eE][-+]?\d+)?)");
    static const std::regex fraction(R"((-?\d+)/(\d+))");
    static const std::regex mixed(R"((-?\d+) (\d+)/(\d+))");
    std::smatch m;
    if (std::regex_match(text, m, mixed)) {
        const double whole = std::stod(m[1]);
        const double part = std::stod(m[2]) / std::stod(m[3]);
        return text[0] == '-' ? whole - part : whole + part;
    }
    if (std::regex_match(text, m, fraction))
        return std::stod(m[1]) / std::stod(m[2]);
    if (std::regex_match(text, decimal))
        return std::stod(text);
    return std::nullopt;
}

// The numbers of the guide's text in order: words stripped of the
// punctuation around them, a whole number and a fraction one space apart
// read as one mixed number.
std::vector<double> GuideNumbers(const std::string &written)
{
    // The minus sign the steps are written with reads as '-'.
    const std::string minus = "\u2212";
    std::string text;
    for (std::size_t i = 0; i < written.size(); ++i) {
        if (written.compare(i, minus.size(), minus) == 0) {
            text.push_back('-');
            i += minus.size() - 1;
        } else {
            text.push_back(written[i]);
        }
    }
    std::vector<std::string> words;
    std::vector<bool> oneSpaceBefore;
    std::size_t i = 0;
    while (i < text.size()) {
        std::size_t spaces = 0;
        while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) {
            spaces += text[i] == ' ' ? 1 : 2;
            ++i;
        }
        std::size_t end = i;
        while (end < text.size() && !std::isspace(static_cast<unsigned char>(text[end])))
            ++end;
        if (end > i) {
            std::string word = text.substr(i, end - i);
            while (!word.empty() && std::string("(`").find(word.front()) != std::string::npos)
                word.erase(0, 1);
            while (!word.empty() && std::string(",;:.)`").find(word.back()) != std::string::npos)
                word.pop_back();
            words.push_back(word);
            oneSpaceBefore.push_back(spaces == 1);
        }
        i = end;
    }
    static const std::regex whole(R"(-?\d+)");
    static const std::regex part(R"(\d+/\d+)");
    std::vector<double> numbers;
    for (std::size_t w = 0; w < words.size(); ++w) {
        if (w + 1 < words.size() && oneSpaceBefore[w + 1] && std::regex_match(words[w], whole) &&
            std::regex_match(words[w + 1], part)) {
            std::string mixed = words[w];
            mixed.append(" ").append(words[w + 1]);
            numbers.push_back(*ValueOf(mixed));
            ++w;
            continue;
        }
        if (const auto value = ValueOf(words[w]))
            numbers.push_back(*value);
    }
    return numbers;
}

// The numbers of quorvel_cli's result frames (an empty line between two),
// each frame's cells (TAB between them) in order.
std::vector<std::vector<double>> ResultNumbers(const std::string &output)
{
    std::vector<std::vector<double>> frames(1);
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);) {
        if (line.empty()) {
            frames.emplace_back();
            continue;
        }
        std::istringstream cells(line);
        for (std::string cell; std::getline(cells, cell, '\t');)
            if (const auto value = ValueOf(cell))
                frames.back().push_back(*value);
    }
    return frames;
}

bool Same(double guide, double computed)
{
    return std::fabs(guide - computed) <= 5e-5 * std::max(1.0, std::fabs(computed));
}

TEST(GuideExamples, EveryWorkedExampleIsWhatTheProgramComputes)
{
    const std::string guide = ReadGuide();
    ASSERT_FALSE(guide.empty()) << QUORVEL_GUIDE_MD;
    const auto folder = std::filesystem::temp_directory_path() /
                        ("quorvel_guide_examples_" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    static const std::regex marker(R"(<!-- computed: (.*?) -->)");
    int examples = 0;
    for (auto it = std::sregex_iterator(guide.begin(), guide.end(), marker);
         it != std::sregex_iterator(); ++it) {
        const std::string call = (*it)[1];
        SCOPED_TRACE(call);
        ++examples;
        // The arguments, each bracketed matrix into a file of its own.
        std::vector<std::string> args;
        for (std::size_t i = 0; i < call.size();) {
            if (call[i] == ' ') {
                ++i;
                continue;
            }
            const std::size_t close = call.find(']', i);
            ASSERT_TRUE(call[i] != '[' || close != std::string::npos) << "a matrix without its ]";
            const std::size_t end =
                call[i] == '[' ? close + 1 : std::min(call.find(' ', i), call.size());
            std::string arg = call.substr(i, end - i);
            if (arg.front() == '[') {
                std::string name = "m";
                name.append(std::to_string(examples))
                    .append("_")
                    .append(std::to_string(args.size()))
                    .append(".txt");
                const auto file = folder / name;
                std::ofstream(file) << arg << '\n';
                arg = file.string();
            }
            args.push_back(arg);
            i = end;
        }
        std::istringstream in;
        std::ostringstream out, err;
        ASSERT_EQ(RunCli(args, in, out, err), 0) << err.str();
        const std::vector<std::vector<double>> computed = ResultNumbers(out.str());
        ASSERT_FALSE(computed.front().empty()) << out.str();

        // The guide from the comment to the next heading, where each frame
        // of the result shows in order (frames may stand side by side).
        const std::size_t from = static_cast<std::size_t>(it->position() + it->length());
        std::size_t to = guide.find("\n#", from);
        to = to == std::string::npos ? guide.size() : to;
        const std::vector<double> shown = GuideNumbers(guide.substr(from, to - from));
        for (const std::vector<double> &frame : computed) {
            std::size_t next = 0;
            for (const double value : frame) {
                while (next < shown.size() && !Same(shown[next], value))
                    ++next;
                ASSERT_LT(next, shown.size())
                    << "the guide does not show " << value << " (in order) of\n"
                    << out.str();
                ++next;
            }
        }
    }
    std::filesystem::remove_all(folder);
    EXPECT_GE(examples, 20) << "the guide's worked examples lost their markers";
}

} // namespace
