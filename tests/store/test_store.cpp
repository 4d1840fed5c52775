// The local store in SQLite: values come back as written, a record write replaces the whole
// store, stores sharing the file stay apart, unreadable values and failed writes lose nothing.
#include <stdexcept>

#include <gtest/gtest.h>

#include "platform/store/sqlite_store.h"
#include "platform/temp_dir.h"
#include "tests/store/store_files.h"

namespace escape {
namespace {

using Record = std::map<std::string, Json>;
using test::RunSql;

// The type as the game reads it: 0 stays an integer, 1.0 stays a float.
std::string Kind(const Json& v) {
  if (v.is_number_integer()) return "integer";
  if (v.is_number_float()) return "float";
  return v.type_name();
}

class StoreTest : public ::testing::Test {
 protected:
  TempDir dir;
  std::string dbPath() const { return dir / "stores.db"; }
};

TEST_F(StoreTest, NestedValuesReadBackWithTheirTypes) {
  const Record record = {
      {"SameCount", 0},
      {"SAME_HIT_ARR", false},
      {"GME_STARTED", true},
      {"Score", -12},
      {"big", int64_t{9007199254740993}},
      {"ratio", 0.25},
      {"whole_float", 1.0},
      {"text", "caf\u00e9 \"quoted\"\n"},
      {"nothing", nullptr},
      {"GME_ARRAY", Json::array()},
      {"GME_BTNARR", {nullptr, {1, 0, 1, 1}, {0, 0, 0, 0}}},
      {"OBJECTTAKE_ARR", {{0, 0}, {0, 1}, {0, 0}}},
      {"ZOOM_COMPLETE_ARR", {Json::array(), {{1, {0, {}}}}, {0}}},
      {"object", {{"k", {1, 2}}}},
  };
  SqliteStores stores(dir.path().string());
  LocalStore& store = stores.open("battle1");
  store.writeRecord(record);

  EXPECT_EQ(store.size(), static_cast<int>(record.size()));
  EXPECT_EQ(store.all(), record);
  for (const auto& [key, value] : record) {
    std::optional<Json> got = store.get(key);
    ASSERT_TRUE(got) << key;
    EXPECT_EQ(*got, value) << key;
    EXPECT_EQ(Kind(*got), Kind(value)) << key;
  }
  EXPECT_FALSE(store.get("absent"));
}

TEST_F(StoreTest, WriteReplacesEveryKey) {
  SqliteStores stores(dir.path().string());
  LocalStore& store = stores.open("battle1");
  store.writeRecord({{"a", 1}, {"b", 2}, {"c", 3}});
  store.writeRecord({{"b", 20}, {"d", 4}});

  EXPECT_EQ(store.size(), 2);
  EXPECT_FALSE(store.get("a"));
  EXPECT_FALSE(store.get("c"));
  EXPECT_EQ(store.all(), (Record{{"b", 20}, {"d", 4}}));

  store.writeRecord({});
  EXPECT_EQ(store.size(), 0);
  EXPECT_TRUE(store.all().empty());
}

TEST_F(StoreTest, RecordAndClearSurviveReopening) {
  const std::string dataDir = dir / "nested/data";  // created on open
  const Record record = {{"Score", 140}, {"HIT_ID_ARR", {0, 1, 1, 0}}};
  {
    SqliteStores stores(dataDir);
    stores.open("battle2").writeRecord(record);
  }
  {
    SqliteStores stores(dataDir);
    LocalStore& store = stores.open("battle2");
    EXPECT_EQ(store.all(), record);
    store.clear();
    EXPECT_EQ(store.size(), 0);
  }
  SqliteStores stores(dataDir);
  EXPECT_EQ(stores.open("battle2").size(), 0);
}

TEST_F(StoreTest, StoresInOneFileAreIndependent) {
  SqliteStores stores(dir.path().string());
  LocalStore& one = stores.open("battle1");
  LocalStore& two = stores.open("battle2");
  EXPECT_EQ(&stores.open("battle1"), &one);
  EXPECT_NE(&one, &two);

  one.writeRecord({{"Score", 1}, {"only_one", true}});
  two.writeRecord({{"Score", 2}});
  EXPECT_EQ(one.all(), (Record{{"Score", 1}, {"only_one", true}}));
  EXPECT_EQ(two.all(), (Record{{"Score", 2}}));

  one.clear();
  EXPECT_EQ(one.size(), 0);
  EXPECT_EQ(two.all(), (Record{{"Score", 2}}));
  EXPECT_EQ(stores.open("battle3").size(), 0);
}

TEST_F(StoreTest, UnreadableValueReadsAsAbsentButCounts) {
  {
    SqliteStores stores(dir.path().string());
    stores.open("battle1").writeRecord({{"Score", 7}});
  }
  RunSql(dbPath(),
         "INSERT INTO entries VALUES ('battle1', 'broken', '{not json');"
         "INSERT INTO entries VALUES ('battle1', 'empty', '');");
  SqliteStores stores(dir.path().string());
  LocalStore& store = stores.open("battle1");
  EXPECT_FALSE(store.get("broken"));
  EXPECT_FALSE(store.get("empty"));
  EXPECT_EQ(store.get("Score"), Json(7));
  EXPECT_EQ(store.all(), (Record{{"Score", 7}}));
  EXPECT_EQ(store.size(), 3);  // a damaged record must not look like a smaller whole one
}

TEST_F(StoreTest, FailedWriteKeepsThePreviousRecord) {
  const Record before = {{"a", 1}, {"b", {1, 2}}};
  SqliteStores stores(dir.path().string());
  LocalStore& store = stores.open("battle1");
  store.writeRecord(before);
  // Refuses one row in the middle of the write, after the old rows are deleted and some new
  // ones inserted.
  RunSql(dbPath(),
         "CREATE TRIGGER refuse BEFORE INSERT ON entries WHEN NEW.key = 'poison'"
         " BEGIN SELECT RAISE(ABORT, 'refused'); END;");
  try {
    store.writeRecord({{"a", 10}, {"c", 3}, {"poison", 0}, {"z", 26}});
    FAIL() << "the refused write reported success";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find(dbPath()), std::string::npos) << e.what();
    EXPECT_NE(std::string(e.what()).find("refused"), std::string::npos) << e.what();
  }
  EXPECT_EQ(store.all(), before);
  EXPECT_EQ(SqliteStores(dir.path().string()).open("battle1").all(), before);

  // A value that cannot be serialised (a text that is not UTF-8) fails the same way.
  EXPECT_THROW(store.writeRecord({{"a", 2}, {"text", "\xff\xfe"}}), std::runtime_error);
  EXPECT_EQ(store.all(), before);

  // The store is still usable afterwards.
  RunSql(dbPath(), "DROP TRIGGER refuse;");
  store.writeRecord({{"poison", 0}});
  EXPECT_EQ(store.all(), (Record{{"poison", 0}}));
}

}  // namespace
}  // namespace escape
