// The browser's local stores: a record is saved whole as one text, read back as it was written,
// a damaged text counts as no record, and a save the storage refuses is the game's failed save.
#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/saved_game.h"
#include "platform/web/web_store.h"

namespace escape {
namespace {

// The page's storage, held in memory: the texts by store name, and how many saves it was given;
// while `refusing`, a save throws as the page's does when the browser refuses it.
struct MemoryStorage {
  // Belongs to the storage, not to a WebStores, so a second WebStores built on the same storage
  // stands for the page after a reload.
  std::map<std::string, std::string> texts;
  int saves = 0;
  bool refusing = false;
  // Both functions capture `this`, so the storage has to outlive every WebStores built on it; the
  // tests declare it first for that reason.
  WebStores::Backend backend() {
    return {[this](const std::string& name) -> std::optional<std::string> {
              auto it = texts.find(name);
              if (it == texts.end()) return std::nullopt;
              return it->second;
            },
            [this](const std::string& name, const std::string& text) {
              // Throws before the text and the count are touched, so a refused save leaves the old
              // text in place and is not counted.
              if (refusing) throw std::runtime_error("QuotaExceededError");
              texts[name] = text;
              ++saves;
            }};
  }
};

// Mixes a whole number, a fraction, a flag, a text and nested rows, one of them empty, so that a
// kind of value lost on the way through text shows up in the comparison.
const std::map<std::string, Json> kRecord{{"LEVEL", 1},
                                          {"TIMECNT", 125.5},
                                          {"SOUND", true},
                                          {"NAME", "room"},
                                          {"GME_ARRAY", Json::parse(R"([[1, 0], [], ["a", 2]])")}};

TEST(WebStore, RecordReadsBackAfterReloadAsWritten) {
  MemoryStorage storage;
  // This WebStores is gone when the statement ends, so what is read below can only have come from
  // the storage's text.
  WebStores(storage.backend()).open("battle1").writeRecord(kRecord);
  WebStores reloaded(storage.backend());
  LocalStore& store = reloaded.open("battle1");
  EXPECT_EQ(store.all(), kRecord);
  EXPECT_EQ(store.size(), 5);
  EXPECT_EQ(store.get("GME_ARRAY"), kRecord.at("GME_ARRAY"));
  EXPECT_EQ(store.get("MISSING"), std::nullopt);
  EXPECT_EQ(reloaded.open("battle2").size(), 0);
}

TEST(WebStore, WriteReplacesTheWholeRecordInOneSave) {
  MemoryStorage storage;
  WebStores stores(storage.backend());
  LocalStore& store = stores.open("battle1");
  store.writeRecord(kRecord);
  store.writeRecord({{"LEVEL", 2}});
  // One save per writeRecord; saving entry by entry would have given 5 + 1 = 6.
  EXPECT_EQ(storage.saves, 2);
  EXPECT_EQ(WebStores(storage.backend()).open("battle1").all(),
            (std::map<std::string, Json>{{"LEVEL", 2}}));
  // Opening a name again gives the same object, so two holders of one store cannot drift apart.
  EXPECT_EQ(&stores.open("battle1"), &store);
}

TEST(WebStore, ClearIsKeptAcrossReload) {
  MemoryStorage storage;
  WebStores(storage.backend()).open("battle1").writeRecord(kRecord);
  WebStores(storage.backend()).open("battle1").clear();
  EXPECT_EQ(WebStores(storage.backend()).open("battle1").size(), 0);
}

TEST(WebStore, DamagedTextCountsAsNoRecord) {
  // The brackets balance, so this is well-formed JSON and only its depth of 5000 arrays can make
  // it count as damaged.
  const std::string tooDeep =
      "{\"LEVEL\": " + std::string(5000, '[') + std::string(5000, ']') + "}";
  // Some of these are valid JSON, such as 17 or [1, 2], but not an object of names and values, so
  // they hold no record either.
  const std::vector<std::string> damaged{
      "", "{\"LEVEL\": 1, \"TIMECNT\"", "not json", "[1, 2]", "\"LEVEL\"", "17", "null", tooDeep};
  for (const std::string& text : damaged) {
    MemoryStorage storage;
    storage.texts["battle1"] = text;
    WebStores stores(storage.backend());
    LocalStore& store = stores.open("battle1");
    EXPECT_EQ(store.size(), 0) << text.substr(0, 40);
    EXPECT_EQ(store.get("LEVEL"), std::nullopt) << text.substr(0, 40);
    EXPECT_TRUE(store.all().empty()) << text.substr(0, 40);
  }
}

TEST(WebStore, RecordThatCannotBeWrittenLeavesTheOldOne) {
  MemoryStorage storage;
  WebStores stores(storage.backend());
  LocalStore& store = stores.open("battle1");
  store.writeRecord(kRecord);
  // The bytes ff and fe never occur in UTF-8, so this value has no valid JSON text.
  EXPECT_ANY_THROW(store.writeRecord({{"NAME", "\xff\xfe not text"}}));
  EXPECT_EQ(store.all(), kRecord);
  EXPECT_EQ(WebStores(storage.backend()).open("battle1").all(), kRecord);
  // The storage was not refusing, so a count still at 1 shows that the failure came before the
  // text was handed over.
  EXPECT_EQ(storage.saves, 1);
}

TEST(WebStore, RefusedSaveShowsTheGamesNoticeUntilASaveSucceeds) {
  MemoryStorage storage;
  WebStores stores(storage.backend());
  Library lib;
  Stage stage(lib);
  SavedGame game(stores, stage, "battle1");
  game.write(kRecord);
  storage.refusing = true;
  game.write({{"LEVEL", 2}});
  EXPECT_NE(stage.notice().find("could not be saved"), std::string::npos) << stage.notice();
  EXPECT_EQ(stores.open("battle1").all(), kRecord);  // the store holds what the storage holds
  // Clearing has to reach the storage too, so while that refuses, the record stays.
  game.clear();
  EXPECT_EQ(stores.open("battle1").all(), kRecord);
  storage.refusing = false;
  game.write({{"LEVEL", 2}});
  EXPECT_EQ(stage.notice(), "");
  EXPECT_EQ(WebStores(storage.backend()).open("battle1").all(),
            (std::map<std::string, Json>{{"LEVEL", 2}}));
}

}  // namespace
}  // namespace escape
