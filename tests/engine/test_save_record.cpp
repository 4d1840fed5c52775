// The save record: what a save writes, and that a record that is not the seventeen keys with
// their types and table sizes counts as no record, with one warning, and breaks nothing.
#include <sqlite3.h>

#include <algorithm>
#include <climits>

#include "platform/store/sqlite_store.h"
#include "platform/temp_dir.h"
#include "tests/engine/engine_fixture.h"

namespace escape::test {
namespace {

using SaveRecord = EngineTest;

// What a record is checked against, built from the test level's tables rather than written out
// here, so a change to that level carries into the tests that read records directly.
RecordShape testShape() {
  return SaveRecord_shape(LevelTables_load(TestLevel_file(), "testlevel.json"));
}

TEST_F(SaveRecord, ASaveWritesTheSeventeenKeysWithTablesWhole) {
  newGame();
  engine().SAVE_FUN();
  const std::map<std::string, Json>& r = store().data;
  EXPECT_EQ(r.size(), 17u);
  EXPECT_EQ(r.at("SAME_HIT_ARR"), false);
  EXPECT_FALSE(r.count("SAME_HIT_ID_ARR"));
  EXPECT_EQ(r.at("GME_FRAME"), 2);
  EXPECT_EQ(r.at("GME_TOTAL"), 9);
  // Rows are indexed by scene frame. Frames 0 and 1 hold a bare placeholder; rows 2 to 4 hold a
  // placeholder and then four arrow flags. Row 2 is all zeros, so the first scene offers no arrow.
  EXPECT_EQ(r.at("GME_BTNARR"), Json::parse(R"(["", "", ["", 0, 0, 0, 0], ["", 1, 1, 0, 0],
                                                ["", 0, 1, 0, 0]])"));
  // 23 flags and the placeholder at index 0, which lets flag h sit at index h.
  EXPECT_EQ(r.at("HIT_ID_ARR").size(), 24u);
  EXPECT_EQ(r.at("HIT_ID_ARR")[0], "");
  EXPECT_EQ(r.at("HIT_ID_ARR")[1], 1);  // the intro has played
  // In the record a taken flag is a pair with the value second, while LevelState holds the plain
  // number; the damages below therefore write to [i][1].
  EXPECT_EQ(r.at("OBJECTTAKE_ARR")[3], Json::parse(R"(["", 0])"));
  EXPECT_EQ(r.at("COMPLETE_ARR")[9], 1);  // set when the level starts
  // A row's length follows its spot: after the placeholder, spot 9 has two criteria and spot 5 has
  // none.
  EXPECT_EQ(r.at("ZOOM_COMPLETE_ARR")[9], Json::parse(R"(["", 0, 0])"));
  EXPECT_EQ(r.at("ZOOM_COMPLETE_ARR")[5], Json::parse(R"([""])"));
  EXPECT_EQ(r.at("GME_ARRAY"), Json::array());
}

TEST_F(SaveRecord, TheSameHitKeyIsTheLevelsOwn) {
  // The level file chooses the key's name, and a save uses that name in place of the other, not
  // beside it.
  Json file = TestLevel_file();
  file["sameHitKey"] = "SAME_HIT_ID_ARR";
  create(file);
  engine().SAVE_FUN();
  EXPECT_TRUE(store().data.count("SAME_HIT_ID_ARR"));
  EXPECT_FALSE(store().data.count("SAME_HIT_ARR"));
}

TEST_F(SaveRecord, WhatASaveWritesReadsBackUnchanged) {
  // Many fields are moved off a fresh level's values, so one lost or mixed up on the way shows.
  // They must also agree with each other to be accepted: items 2 and 7 are both taken and held,
  // and spot 12 is one that scene frame 4 can have open.
  std::map<std::string, Json> written = recordOf([](LevelState& s) {
    s.HIT_ID_ARR[5] = 1;
    s.OBJECTTAKE_ARR[2] = 1;
    s.OBJECTTAKE_ARR[7] = 1;
    s.GME_ARRAY = {2, 7};
    s.GME_BTNARR[2][1] = 1;
    s.Score = 1234;
    s.TIMECNT = 17;
    s.GME_TOPCOUNT = 12;
    s.GME_ID = 2;
    s.GME_FRAME = 4;
  });
  MemoryStore m;
  m.writeRecord(written);
  std::string fault;
  std::optional<LevelState> read = SaveRecord_read(m, testShape(), fault);
  ASSERT_TRUE(read) << fault;
  // Compared as a written record, so for this state writing must exactly undo reading.
  EXPECT_EQ(SaveRecord_write(*read, "SAME_HIT_ARR"), written);
  // A field of the controller is one key written alone: the same as in the whole record.
  for (const auto& [key, value] : written)
    EXPECT_EQ(SaveRecord_value(*read, key, "SAME_HIT_ARR"), value) << key;
  // A key that is not this level's yields no value. The next check compares with false, which an
  // empty optional does not equal, so absence and a stored false stay apart.
  EXPECT_FALSE(SaveRecord_value(*read, "SAME_HIT_ID_ARR", "SAME_HIT_ARR"));
  EXPECT_EQ(SaveRecord_value(*read, "SAME_HIT_ID_ARR", "SAME_HIT_ID_ARR"), false);
  EXPECT_FALSE(SaveRecord_value(*read, "GME_LBLARR", "SAME_HIT_ARR"));
}

// Each damage, applied to a good record, leaves no usable record.
struct Damage {
  // Printed when a check fails, since all the damages share one loop.
  const char* name;
  // Edits the record in place.
  std::function<void(std::map<std::string, Json>&)> apply;
};

TEST_F(SaveRecord, ADamagedRecordIsNoRecord) {
  // The entries run from wrong keys, types and table sizes to values out of range and parts that
  // contradict each other. Some set related fields as well, so that the fault they name is the one
  // that remains.
  const Damage damages[] = {
      {"a key missing", [](auto& r) { r.erase("TIMECNT"); }},
      {"a key of another level", [](auto& r) { r["SAME_HIT_ID_ARR"] = false; }},
      {"a stranger key", [](auto& r) { r["Bonus"] = 1; }},
      {"a text for a number", [](auto& r) { r["Score"] = "7"; }},
      {"a fraction for a whole number", [](auto& r) { r["TIMECNT"] = 4.5; }},
      {"a number for a Boolean", [](auto& r) { r["GameComplete"] = 0; }},
      {"a scene frame outside the scenes", [](auto& r) { r["GME_FRAME"] = 9; }},
      {"another level's item count", [](auto& r) { r["GME_TOTAL"] = 25; }},
      {"hit flags one short", [](auto& r) { r["HIT_ID_ARR"].erase(r["HIT_ID_ARR"].size() - 1); }},
      {"hit flags without the placeholder", [](auto& r) { r["HIT_ID_ARR"][0] = 0; }},
      {"a flag of 2", [](auto& r) { r["COMPLETE_ARR"][3] = 2; }},
      {"a taken flag not a pair", [](auto& r) { r["OBJECTTAKE_ARR"][2] = 1; }},
      {"an arrow row too short", [](auto& r) { r["GME_BTNARR"][3].erase(4); }},
      {"arrow rows one short", [](auto& r) { r["GME_BTNARR"].erase(4); }},
      {"an item number outside the items",
       [](auto& r) {
         // 99 is past the item total of 9; item 3 is a valid number, but one bad entry spoils the
         // list.
         r["GME_ARRAY"] = {3, 99};
       }},
      {"criteria rows one short", [](auto& r) { r["ZOOM_COMPLETE_ARR"].erase(15); }},
      // Well-formed, but no play of the level could have written it.
      {"an item held three times",
       [](auto& r) {
         // Marked taken first, so that what is wrong is the repetition and not an item held
         // without being taken.
         r["OBJECTTAKE_ARR"][3][1] = 1;
         r["GME_ARRAY"] = {3, 3, 3};
       }},
      {"an item held but never taken", [](auto& r) { r["GME_ARRAY"] = {5}; }},
      {"a zoom spot of another scene open",
       [](auto& r) {
         r["GME_FRAME"] = 3;  // scene a2: spots 6 to 9
         // Spot 2 is a real spot, but not one that scene frame 3 can open.
         r["GME_TOPCOUNT"] = 2;
       }},
      {"a table that is not a list", [](auto& r) { r["COMPLETE_ARR"] = Json::object(); }},
      // Outside the range play gives each key.
      {"a score past the highest", [](auto& r) { r["Score"] = INT_MAX; }},
      {"a negative score", [](auto& r) { r["Score"] = -7; }},
      {"a countdown at 0", [](auto& r) { r["TIMECNT"] = 0; }},
      {"a countdown of -1", [](auto& r) { r["TIMECNT"] = -1; }},
      {"a countdown of INT_MIN", [](auto& r) { r["TIMECNT"] = INT_MIN; }},
      {"a countdown past its start", [](auto& r) { r["TIMECNT"] = 1000000; }},
      {"a countdown one past its start", [](auto& r) { r["TIMECNT"] = 481; }},
      {"an arrow of 2", [](auto& r) { r["GME_BTNARR"][3][1] = 2; }},
      {"an arrow of -1", [](auto& r) { r["GME_BTNARR"][2][4] = -1; }},
      {"a same count play never makes", [](auto& r) { r["SameCount"] = 3; }},
      {"a same-hit flag play never sets", [](auto& r) { r["SAME_HIT_ARR"] = true; }},
      {"a final key play never sets", [](auto& r) { r["GME_FINKEY"] = true; }},
      {"a criteria flag play never sets", [](auto& r) { r["ZOOM_COMPLETE_ARR"][9][1] = 1; }},
      {"a criteria row of another length", [](auto& r) { r["ZOOM_COMPLETE_ARR"][9].push_back(0); }},
      {"a negative spot index", [](auto& r) { r["GME_ID"] = -1; }},
      {"every spot complete",
       [](auto& r) {
         // Starts at 1 to leave the placeholder whole; overwriting it would be a different fault.
         for (size_t n = 1; n < r["COMPLETE_ARR"].size(); ++n) r["COMPLETE_ARR"][n] = 1;
       }},
      {"a spot complete with half its criteria",
       [](auto& r) {
         // Item 1 is not held, but hit 3 accounts for its use, so that part holds together. Hit 16
         // stays 0, and completion needs both.
         r["OBJECTTAKE_ARR"][1][1] = 1;  // item 1, whose use sets hit 3
         r["HIT_ID_ARR"][3] = 1;
         r["COMPLETE_ARR"][2] = 1;  // spot 2 completes on hits 3 and 16
       }},
      {"a spot that never completes complete", [](auto& r) { r["COMPLETE_ARR"][5] = 1; }},
      {"every item taken, none held",
       [](auto& r) {
         // No hit flag is set and the list is empty, so nothing accounts for where the items went.
         for (size_t i = 1; i < r["OBJECTTAKE_ARR"].size(); ++i) r["OBJECTTAKE_ARR"][i][1] = 1;
         r["GME_ARRAY"] = Json::array();
       }},
      {"an item gone without its use", [](auto& r) { r["OBJECTTAKE_ARR"][3][1] = 1; }},
      {"a use's flag set, its item never taken", [](auto& r) { r["HIT_ID_ARR"][9] = 1; }},
      {"a tool's second flag set, the tool never taken", [](auto& r) { r["HIT_ID_ARR"][11] = 1; }},
      {"every hit flag set",
       [](auto& r) {
         // Flags that only an item's use can set are among these, yet no item is marked taken.
         for (size_t h = 1; h < r["HIT_ID_ARR"].size(); ++h) r["HIT_ID_ARR"][h] = 1;
       }},
      {"an item taken out of a close-up whose item was never taken",
       [](auto& r) {
         // Item 5 is taken and held, which agrees by itself; item 4, which it comes out of, was
         // never taken.
         r["OBJECTTAKE_ARR"][5][1] = 1;  // the content of item 4's close-up
         r["GME_ARRAY"] = {5};
       }},
  };
  // Built once and copied into a new store for each damage, so that one edit does not carry into
  // the next.
  std::map<std::string, Json> good = recordOf([](LevelState&) {});
  for (const Damage& d : damages) {
    MemoryStore m;
    m.data = good;
    d.apply(m.data);
    std::string fault;
    EXPECT_FALSE(SaveRecord_read(m, testShape(), fault)) << d.name;
    // A refusal needs its reason: an empty text is what tells an empty store from a damaged one.
    EXPECT_FALSE(fault.empty()) << d.name;
  }
  MemoryStore unreadable;
  unreadable.data = good;
  // The value that does not parse is absent from the data and counted apart. The fault must speak
  // of reading, although Score is missing too.
  unreadable.data.erase("Score");
  unreadable.unreadable = 1;  // the store holds a value that does not parse
  std::string fault;
  EXPECT_FALSE(SaveRecord_read(unreadable, testShape(), fault));
  EXPECT_NE(fault.find("cannot be read"), std::string::npos) << fault;
}

// The counterpart of the damages: states at the limits, or with items gone for a good reason,
// which a stricter check would refuse and so lose a player's progress.
TEST_F(SaveRecord, TheEdgesOfEachRangeAreRecordsPlayCanWrite) {
  for (auto edit : std::vector<std::function<void(LevelState&)>>{
           [](LevelState& s) { s.Score = kScoreMax; }, [](LevelState& s) { s.TIMECNT = 1; },
           [](LevelState& s) { s.TIMECNT = 480; },
           [](LevelState& s) {
             // With hit 16 set as well, this is the half-complete case above made whole. Item 1 is
             // not held, and hit 3 explains why.
             s.OBJECTTAKE_ARR[1] = 1;  // used: its use sets hit 3
             s.HIT_ID_ARR[3] = s.HIT_ID_ARR[16] = 1;
             s.COMPLETE_ARR[2] = 1;  // spot 2 completes on hits 3 and 16
           },
           [](LevelState& s) {
             // Taken but not held is accepted because hit 7, set by the lens's use, is there; the
             // same item without it is refused above.
             s.OBJECTTAKE_ARR[3] = 1;  // the lens, gone by its use on close-up 1
             s.HIT_ID_ARR[7] = 1;
           },
           [](LevelState& s) {
             // One use is still to come, so hit 10 being set does not require the tool to be gone.
             s.OBJECTTAKE_ARR[6] = 1;  // a tool of two targets, used on one, stays held
             s.GME_ARRAY = {6};
             s.HIT_ID_ARR[10] = 1;
           },
           [](LevelState& s) {
             // Item 4 is out of the list with no hit flag set: item 5 being taken is what accounts
             // for it.
             s.OBJECTTAKE_ARR[4] = s.OBJECTTAKE_ARR[5] = 1;  // the pouch emptied of the note
             s.GME_ARRAY = {5};
           }}) {
    MemoryStore m;
    m.data = recordOf(edit);
    std::string fault;
    EXPECT_TRUE(SaveRecord_read(m, testShape(), fault)) << fault;
  }
}

TEST_F(SaveRecord, TheScoreStopsAtItsHighestInsteadOfOverflowing) {
  // Three ticks of 7 are due. The first gives the maximum less 3; a second would pass the maximum
  // by 4, so it is dropped whole rather than cut to fit.
  continueWith([](LevelState& s) { s.Score = kScoreMax - 10; });
  wait(3000);
  EXPECT_EQ(field("Score"), kScoreMax - 3);  // one tick added, the next two would pass it
}

// A room's save is kept in its own store only: a level file naming another's would overwrite it.
TEST(SaveRecordStore, ALevelFileNamingAStoreNotItsOwnIsRefusedQuotingTheNameShortly) {
  Json room2 = LevelFile_read(ESCAPE_SOURCE_DIR "/levels/level2/level2.json");
  // The level file first loads under its own store name, so the refusals below come from the
  // changed name alone.
  EXPECT_EQ(LevelTables_load(room2, "level2.json").store, "battle2");
  // Another room's store, a name that merely begins with the right one, and a name of 1 MiB: the
  // match must be exact, and the last shows that the message does not carry the whole value.
  for (const std::string& name :
       {std::string("battle1"), std::string("battle22"), std::string(1 << 20, 'b')}) {
    room2["store"] = name;
    try {
      LevelTables_load(room2, "level2.json");
      ADD_FAILURE() << "loaded with " << name.substr(0, 20);
    } catch (const LevelDataError& e) {
      const std::string m = e.what();
      EXPECT_NE(m.find("\"store\" must be \"battle2\""), std::string::npos) << m;
      EXPECT_LT(m.size(), 300u) << m.substr(0, 300);
    }
  }
}

TEST_F(SaveRecord, AWrongValueIsQuotedByAShortPrefixWithItsLength) {
  for (const char* key : {"Score", "GME_STARTED", "SameCount"}) {
    MemoryStore m;
    m.data = recordOf([](LevelState&) {});
    // 10 << 20 is 10485760 characters; the two quotes of its JSON text make 10485762 bytes, the
    // length looked for below.
    m.data[key] = std::string(10 << 20, 'x');
    std::string fault;
    EXPECT_FALSE(SaveRecord_read(m, testShape(), fault)) << key;
    EXPECT_LT(fault.size(), 200u) << key;
    EXPECT_NE(fault.find("(10485762 bytes)"), std::string::npos) << fault;  // with its quotes
  }
}

TEST_F(SaveRecord, AnEmptyStoreHoldsNoRecordAndNeedsNoWarning) {
  MemoryStore empty;
  // Filled beforehand, so that an empty text afterwards shows that the reader cleared it and did
  // not merely leave it alone.
  std::string fault = "left over";
  EXPECT_FALSE(SaveRecord_read(empty, testShape(), fault));
  EXPECT_TRUE(fault.empty());
}

TEST_F(SaveRecord, TheStartPageTreatsADamagedRecordAsNoneWithOneWarning) {
  store().data = recordOf([](LevelState& s) { s.Score = 500; });
  // Only this table is spoilt. The score of 500 is good by itself, yet the check below finds 0: a
  // record is taken whole or not at all.
  store().data["HIT_ID_ARR"] = "lost";
  create();
  EXPECT_EQ(at("LOADBTN")->currentFrame(), 1);
  EXPECT_FALSE(at("LOADBTN")->handCursor());
  EXPECT_EQ(store().size(), 0);  // cleared, as when there is none
  EXPECT_EQ(field("Score"), 0);
  ASSERT_EQ(stage->warnings().size(), 1u);
  // The one warning must name both the store and the key at fault.
  EXPECT_NE(stage->warnings()[0].find("battle1"), std::string::npos);
  EXPECT_NE(stage->warnings()[0].find("HIT_ID_ARR"), std::string::npos);
  newGame();  // and play goes on as after an empty store
  EXPECT_EQ(levelClip->currentLabel(), "a1");
}

// A value the store cannot parse: written as raw text into the SQLite file.
TEST_F(SaveRecord, AValueThatIsNotJsonInTheSqliteStoreMakesTheRecordUnusable) {
  TempDir dir;
  {
    // The enclosing block ends this object's life before the file is opened directly; a second
    // SqliteStores then reads the changed file.
    SqliteStores sqlite(dir.path().string());
    sqlite.open("battle1").writeRecord(recordOf([](LevelState&) {}));
  }
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open((dir / "stores.db").c_str(), &db), SQLITE_OK);
  // Goes past the store's own writing, which takes Json values. The TIMECNT row stays in place,
  // and only its text no longer parses.
  ASSERT_EQ(sqlite3_exec(db, "UPDATE entries SET value = 'not json{' WHERE key = 'TIMECNT'",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
  sqlite3_close(db);
  SqliteStores sqlite(dir.path().string());
  std::string fault;
  EXPECT_FALSE(SaveRecord_read(sqlite.open("battle1"), testShape(), fault));
  EXPECT_FALSE(fault.empty());
}

TEST_F(SaveRecord, GameCompleteInARecordStopsItFromBeingOfferedButItIsLoaded) {
  store().data = recordOf([](LevelState& s) {
    s.GameComplete = true;
    s.Score = 77;
  });
  create();
  EXPECT_EQ(at("LOADBTN")->currentFrame(), 1);
  EXPECT_EQ(store().size(), 0);
  EXPECT_EQ(field("Score"), 77);  // loaded, then the reset leaves score alone
  EXPECT_EQ(field("GameComplete"), false);
  // The record is well-formed: it is turned down for what it says, not for damage, so there is
  // nothing to warn of.
  EXPECT_TRUE(stage->warnings().empty());
}

// Storage that fails during play (a damaged page, the file made read-only) stops nothing.
TEST_F(SaveRecord, ASaveTheStoreFailsKeepsPlayGoingSaysSoOnceAndIsTriedAgain) {
  newGame();
  store().failing = true;
  // Error output is captured across both failed saves, so the single line counted below shows that
  // the second failure adds none.
  testing::internal::CaptureStderr();
  engine().SAVE_FUN();
  engine().SAVE_FUN();
  frames(2);
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(stage->notice().find("could not be saved"), std::string::npos) << stage->notice();
  EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
  EXPECT_NE(err.find("battle1"), std::string::npos) << err;
  EXPECT_NE(err.find("disk I/O error"), std::string::npos) << err;
  EXPECT_EQ(store().writes, 0);

  store().failing = false;
  // A later save writes the full record, and its success takes the notice away.
  engine().SAVE_FUN();
  EXPECT_EQ(store().data.size(), 17u);
  EXPECT_EQ(stage->notice(), "");
}

TEST_F(SaveRecord, AStoreThatCannotBeReadHoldsNoRecordAndPlayStarts) {
  // The record itself is good, so only the failing store keeps the start page from offering it.
  store().data = recordOf([](LevelState& s) { s.Score = 500; });
  store().failing = true;
  create();
  EXPECT_EQ(at("LOADBTN")->currentFrame(), 1);
  ASSERT_FALSE(stage->warnings().empty());
  EXPECT_NE(stage->warnings()[0].find("cannot be read"), std::string::npos);
  newGame();  // the clear of a new game fails too, and play starts all the same
  EXPECT_EQ(levelClip->currentLabel(), "a1");
  EXPECT_FALSE(stage->notice().empty());
}

}  // namespace
}  // namespace escape::test
