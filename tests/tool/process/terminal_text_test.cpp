#include <gmock/gmock.h>

#include <algorithm>
#include <string>

#include "process_fixture.h"

namespace tool {
namespace {

using testing::AllOf;
using testing::HasSubstr;

// Colours, a C1 command, and an order from right to left.
const std::string kHostile = "x\xC2\x9B\x33\x31m\u202Ey";
const std::string kShown = "x\\u009b31m\\u202ey";
const std::string kEscape = "\x1B[31m";

bool IsClean(const std::string& text) {
    const bool controls = std::any_of(text.begin(), text.end(), [](char c) {
        return c != '\n' && (static_cast<unsigned char>(c) < 0x20 || c == 0x7F);
    });
    return !controls && text.find("\xC2\x9B") == std::string::npos &&
           text.find("\u202E") == std::string::npos;
}

class TerminalText : public ProcessFixture {
  protected:
    using ProcessFixture::ProcessFixture;

    // What the tool says, which is clean in any case.
    std::string Said(const std::vector<std::string>& arguments, int code) const {
        const Answer answer = Run(arguments);
        EXPECT_EQ(answer.code, code) << answer.text;
        EXPECT_TRUE(IsClean(answer.text)) << answer.text;
        return answer.text;
    }

    std::string Bugs() { return Configuration("bugs.xml", "record", "bug", "source_id"); }
};

class TerminalTextTest : public OnEachEngine<TerminalText> {};

ON_EACH_ENGINE(TerminalTextTest);

TEST_P(TerminalTextTest, OfRejectedRecordsShowsControlCharacters) {
    const std::string file = Records(
        "a" + kEscape + ".xml", {{{"source_id", kHostile}, {"title", "A"}, {"votes", kHostile}}});
    for (const auto& [command, would] : {std::pair{"check", "would be "}, {"load", ""}}) {
        EXPECT_THAT(Said({command, m_database, Bugs(), file}, 1),
                    AllOf(HasSubstr(would + std::string("rejected: ")),
                          HasSubstr("a\\x1b[31m.xml, record 1 (" + kShown + ")"),
                          HasSubstr("\"" + kShown + "\"")));
    }
}

TEST_P(TerminalTextTest, OfMarkupThatIsNoRecordShowsControlCharacters) {
    const std::string file = m_folder.Write(
        "f.xml", "<records><record id=\"" + kHostile + kEscape + "\"></record></records>");
    EXPECT_THAT(Said({"load", m_database, Bugs(), file}, 0), HasSubstr(kShown + "\\x1b[31m"));
    EXPECT_THAT(Said({"verify", m_database, Bugs(), file}, 1), HasSubstr(kShown + "\\x1b[31m"));
}

TEST_P(TerminalTextTest, OfDifferencesShowsControlCharacters) {
    const std::string file =
        Records("f.xml", {{{"source_id", kHostile}, {"title", "A" + kHostile}}});
    Said({"load", m_database, Bugs(), file}, 0);
    Execute("UPDATE bug SET title = 'B' || title");
    EXPECT_THAT(Said({"verify", m_database, Bugs(), file}, 1),
                AllOf(HasSubstr("(" + kShown + ")"), HasSubstr("\"A" + kShown + "\"")));
}

TEST_P(TerminalTextTest, OfShownRecordsShowsControlCharacters) {
    const std::string notes = "n" + kHostile + ".txt";
    m_folder.Write(notes, "x");
    Said(
        {"load", m_database, "--attachments", m_folder.Path().string(), Bugs(),
         Records("f.xml", {{{"source_id", kHostile},
                            {"title", "A\n" + kHostile},
                            {"files", "1\n" + notes + "\n1\n" + kHostile},
                            {"log", "1\t2020-01-01 00:00:00\t" + kHostile + "\tsubmit\tnone\tNEW"}},
                           {{"source_id", "b"}, {"title", "B"}}})},
        0);
    EXPECT_THAT(Said({"show", m_database, "bug"}, 0), HasSubstr("NEW  " + kShown + "  A..."));
    EXPECT_THAT(Said({"show", m_database, "bug", "BUG00000001"}, 0),
                AllOf(HasSubstr("source_id  " + kShown + "\n"),
                      HasSubstr("title\n    A\n    " + kShown + "\n"),
                      HasSubstr("00:00:00  " + kShown + "  submit"),
                      HasSubstr("files: n" + kShown + ".txt, 1 bytes, " + kShown + "\n")));
}

TEST_P(TerminalTextTest, OfErrorsShowsControlCharacters) {
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"load", m_database, kEscape + kHostile + ".xml"},
          {"show", kEscape + kHostile},
          {"show", m_database, kEscape + kHostile},
          {"show", m_database, "bug", kEscape + kHostile},
          {"init", m_folder.File("new.db"), kEscape + kHostile},
          {"load", m_database, Bugs(), "--" + kEscape + kHostile}}) {
        const Answer answer = Run(arguments);
        EXPECT_THAT(answer.code, testing::AnyOf(2, 3));
        EXPECT_TRUE(IsClean(answer.text)) << answer.text;
        EXPECT_THAT(answer.text, HasSubstr("\\x1b[31m" + kShown));
    }
}

TEST_F(TerminalText, OfANewDatabaseShowsControlCharacters) {
    const std::string schema = m_folder.Write(
        "new.yaml", "record_types:\n  a:\n    key: [b]\n    fields:\n      b: {type: text}\n");
    EXPECT_THAT(Said({"init", m_folder.File("new" + kEscape + ".db"), schema}, 0),
                HasSubstr("new\\x1b[31m.db: created"));
}

TEST_F(TerminalText, HoldsNoPasswords) {
    const std::string url = "POSTGRESQL://ann:secret@host/db";
    for (const std::vector<std::string>& arguments : {std::vector<std::string>{"show", url},
                                                      {"load", m_database, url},
                                                      {"init", url, m_folder.File("x")},
                                                      {"show", m_database, "bug", "BUG1", url}}) {
        const Answer answer = Run(arguments);
        EXPECT_THAT(answer.code, testing::AnyOf(2, 3));
        EXPECT_THAT(answer.text, testing::Not(HasSubstr("secret")));
    }
    EXPECT_THAT(Said({"show", url}, 3), HasSubstr("POSTGRESQL://ann:***@host/db"));
}

}  // namespace
}  // namespace tool
