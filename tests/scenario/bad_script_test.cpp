// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <string>

#include "scenario/driver.h"

namespace {

// Every bad line stops the script with its line number and the reason.
TEST(BadScriptTest, BadLinesAreRefusedWithTheirLineNumber) {
  const struct {
    const char* script;
    int line;
    const char* reason;
  } cases[] = {
      {"clock =nan\n", 1, "clock needs a number of seconds"},
      {"start\nclock +inf\n", 2, "clock needs a number of seconds"},
      {"start\nclock =-inf\n", 2, "clock needs a number of seconds"},
      {"clock =1e300\n", 1, "the clock must stay between 0 and 2147483647"},
      {"start\nclock =-5\n", 2, "the clock must stay between"},
      {"start\nclock +1e12\n", 2, "the clock must stay between"},
      {"start\nseconds nan\n", 2, "seconds needs a number"},
      {"start\nseconds inf\n", 2, "seconds needs a number"},
      {"start\nframes 3 4\n", 2, "usage: frames N"},
      {"start\nquit now\n", 2, "quit takes no arguments"},
      {"start now\n", 1, "start takes no arguments"},
      {"start\nwait-network please\n", 2, "wait-network takes no arguments"},
      {"wheel settingTab 1\n", 1, "wheel needs a started game"},
      {"start\nwheel settingTab nan\n", 2, "usage: wheel NAME STEPS"},
      {"start\nwheel settingTab\n", 2, "usage: wheel NAME STEPS"},
      {"start\nwheel noSuchList 1\n", 2, "no active node named 'noSuchList'"},
      {"set-text\n", 1, "usage: set-text KEY VALUE"},
      {"set-int K\n", 1, "usage: set-int KEY VALUE"},
      {"away 60\n", 1, "away needs a started game"},
      {"start\naway -1\n", 2, "away needs a number of seconds >= 0"},
      {"start\naway nan\n", 2, "away needs a number of seconds >= 0"},
      {"start\naway 1e12\n", 2, "the clock must stay below 2038"},
      {"start\nlet-go\n", 2, "usage: let-go NAME"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.script);
    // A new Driver for each row means an empty folder and no save, so a row cannot depend on what
    // an earlier script stored.
    test::Driver d;
    auto r = d.Run(c.script);
    EXPECT_EQ(r.status, 1) << r.output;
    EXPECT_NE(r.output.find(".txt:" + std::to_string(c.line) + ": " + c.reason), std::string::npos) << r.output;
  }
}

// What a bad line quotes is escaped and at most 200 characters long: a NUL used to end the message
// where it stood, and a name of megabytes came back whole.
TEST(BadScriptTest, WhatABadLineQuotesIsEscapedAndShort) {
  // The scripts are std::string because two of them hold a NUL. Their explicit lengths, 21 and 12,
  // carry the text past it; built from the bare literal, the first would stop after "bad". In the
  // last row 200 of the 100000 characters are quoted, which leaves 99800 to be counted.
  const struct {
    std::string script;
    std::string said;
  } cases[] = {
      {std::string("start\nclick bad\0name\n", 21), "2: no active node named 'bad\\x00name'"},
      {std::string("frob\0nicate\n", 12), "1: unknown command 'frob\\x00nicate'"},
      {"start\nclick " + std::string(100000, 'x') + "\n",
       "2: no active node named '" + std::string(200, 'x') + "... (99800 more bytes)'"},
  };
  for (const auto& c : cases) {
    test::Driver d;
    auto r = d.Run(c.script);
    EXPECT_EQ(r.status, 1) << r.output.substr(0, 500);
    EXPECT_NE(r.output.find(".txt:" + c.said), std::string::npos) << r.output.substr(0, 500);
    // Room for the script's path and 200 quoted characters, but far too little for the whole name.
    EXPECT_LT(r.output.size(), 2000u);
  }
}

// The first line stores "old" so that the second has something to replace. A key missing from the
// dump would read as null, which is not equal to "", so both keys must really be stored. Trailing
// spaces count as no value.
TEST(BadScriptTest, SetTextWithNoValueStoresTheEmptyText) {
  test::Driver d;
  auto r = d.Run("set-text heroName old\nset-text heroName\nset-text other   \nstart\ndump {dir}/d.json\n");
  ASSERT_EQ(r.status, 0) << r.output;
  auto dump = d.Load("d.json");
  EXPECT_EQ(dump["store"]["heroName"], "");
  EXPECT_EQ(dump["store"]["other"], "");
}

// Values a tool stored that the game never writes are dumped as they are, and a text that is not
// UTF-8 is dumped with its bad bytes replaced instead of aborting the run.
TEST(BadScriptTest, TheDumpShowsWhatAToolStored) {
  test::Driver d;
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(d.save.c_str(), &db), SQLITE_OK);
  // The value column has no declared type, so SQLite keeps text, integer, real and blob as they
  // were inserted. With a TEXT column 7 and 2.5 would turn into text.
  ASSERT_EQ(sqlite3_exec(db,
                         "CREATE TABLE kv (key TEXT PRIMARY KEY NOT NULL, value NOT NULL) WITHOUT ROWID;"
                         "PRAGMA application_id = 1380143953; PRAGMA user_version = 1;"
                         "INSERT INTO kv VALUES ('bad', CAST(x'41ff42' AS TEXT)), ('wide', 1099511627776),"
                         " ('real', 2.5), ('blob', x'00ff'), ('small', 7);",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
  sqlite3_close(db);
  auto r = d.Run("start\ndump {dir}/d.json\n");
  ASSERT_EQ(r.status, 0) << r.output;
  auto store = d.Load("d.json")["store"];
  // 0xFF cannot occur in UTF-8, so it comes out as U+FFFD, the bytes EF BF BD. The literal is
  // split because "\xBDB" would be read as one longer hex escape.
  EXPECT_EQ(store["bad"],
            "A\xEF\xBF\xBD"
            "B");
  // This is 2 to the power 40, too wide for 32 bits, and is dumped as text, while the 7 below
  // stays a number.
  EXPECT_EQ(store["wide"], "1099511627776");
  EXPECT_EQ(store["real"], "2.5");
  EXPECT_EQ(store["blob"], "x'00ff'");
  EXPECT_EQ(store["small"], 7);
}

}  // namespace
