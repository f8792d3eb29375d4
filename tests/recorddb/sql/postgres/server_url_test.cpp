#include "recorddb/sql/postgres/server_url.h"

#include <gtest/gtest.h>

#include "recorddb/errors.h"

namespace recorddb::sql {

namespace {

TEST(ServerUrlTest, AllButTheSchemaIsLeftToTheClientLibrary) {
    for (const char* const url :
         {"postgresql://", "postgres://host", "postgresql://ann:a%40b?c@host:5432/db",
          "postgresql://h1:1,h2:2/db?target_session_attrs=read-write&sslmode=verify-full",
          "postgresql:///db?host=/run/postgresql&options=-csearch_path%3Dteam"}) {
        EXPECT_EQ(ReadServerUrl(url).connection, url);
        EXPECT_EQ(ReadServerUrl(url).schema, "") << url;
    }
}

TEST(ServerUrlTest, SchemaIsTakenOut) {
    const ServerUrl url = ReadServerUrl("postgresql://host/db?a=1&schema=my%20t%22eam&b=2");
    EXPECT_EQ(url.connection, "postgresql://host/db?a=1&b=2");
    EXPECT_EQ(url.schema, "my t\"eam");
    EXPECT_EQ(ReadServerUrl("postgres://host/db?schema=x").connection, "postgres://host/db");
    EXPECT_EQ(ReadServerUrl("postgres://host/db?schema=x&schema=y").schema, "y");
}

TEST(ServerUrlTest, SchemaThatCannotBeReadIsRefused) {
    for (const char* const value : {"%", "%2", "%zz", "a%00b"}) {
        EXPECT_THROW(ReadServerUrl(std::string("postgresql:///db?schema=") + value), Error)
            << value;
    }
}

TEST(ServerUrlTest, ShowsNeitherUserNorSecrets) {
    const std::pair<const char*, const char*> urls[] = {
        {"postgresql://ann:secret@host:5432/db", "postgresql://host:5432/db"},
        {"postgresql://ann:sec?ret@host/db?port=1", "postgresql://host/db?port=1"},
        {"postgresql://host/db?user=ann&password=secret&schema=team&sslpassword=secret",
         "postgresql://host/db?schema=team"},
        {"postgresql:///db?host=/tmp/x&passfile=/secret", "postgresql:///db?host=/tmp/x"},
        {"postgresql:///db?p%61ssword=secret", "postgresql:///db"},
    };
    for (const auto& [url, shown] : urls) {
        EXPECT_EQ(ReadServerUrl(url).shown, shown);
    }
}

TEST(ServerUrlTest, PasswordThatWouldBeTakenForAHostIsRefused) {
    for (const char* const url :
         {"postgresql://ann:sec/ret@host/db", "postgresql://ann:sec@ret@host/db"}) {
        try {
            ReadServerUrl(url);
            ADD_FAILURE() << url;
        } catch (const Error& error) {
            EXPECT_EQ(error.Kind(), ErrorKind::CannotOpen);
            EXPECT_EQ(std::string(error.what()).find("ret@"), std::string::npos) << error.what();
        }
    }
}

TEST(ServerUrlTest, SchemaIsPutInPlaceOfTheOneThatThereIs) {
    EXPECT_EQ(UrlWithSchema("postgresql://host/db", "team"), "postgresql://host/db?schema=team");
    EXPECT_EQ(UrlWithSchema("postgresql://a:b?c@host", "x"), "postgresql://a:b?c@host?schema=x");
    EXPECT_EQ(UrlWithSchema("postgresql:///db?schema=a&port=1", "b&c"),
              "postgresql:///db?port=1&schema=b%26c");
    EXPECT_EQ(ReadServerUrl(UrlWithSchema("postgresql:///db", "Z%o&\xC3\xAB=?")).schema,
              "Z%o&\xC3\xAB=?");
}

}  // namespace

}  // namespace recorddb::sql
