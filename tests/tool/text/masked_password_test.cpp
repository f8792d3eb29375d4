#include "tool/text/masked_password.h"

#include <gtest/gtest.h>

namespace tool {
namespace {

TEST(WithoutPasswords, MasksThoseOfUrls) {
    const struct {
        const char* text;
        const char* masked;
    } kCases[] = {
        {"postgresql://ann:secret@host/db", "postgresql://ann:***@host/db"},
        {"POSTGRES://ann:secret@host", "POSTGRES://ann:***@host"},
        {"postgresql:/ann:secret@host", "postgresql:/ann:***@host"},
        {"postgresql:///:secret@host", "postgresql:///:***@host"},
        {"postgresql://ann:se:c/r?e#t@x@host/db", "postgresql://ann:***@host/db"},
        {"postgresql://host/db?user=ann&password=secret&port=1",
         "postgresql://host/db?user=ann&password=***&port=1"},
        {"host=h password=secret user=ann", "host=h password=*** user=ann"},
        {"\"x://a:secret@h\": and y://b:secret@h", "\"x://a:***@h\": and y://b:***@h"},
    };
    for (const auto& [text, masked] : kCases) {
        EXPECT_EQ(WithoutPasswords(text), masked);
    }
}

TEST(WithoutPasswords, LeavesTheRestAsItIs) {
    for (const char* const text :
         {"", " ", "tracker.db", "postgresql://host:5432/db", "postgresql://ann@host/db",
          "a.xml: record 1: no\n  more", "x:/", "/path/with:colon/a@b.xml", ":"}) {
        EXPECT_EQ(WithoutPasswords(text), text);
    }
}

}  // namespace
}  // namespace tool
