// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include "app/save_question.h"
#include "ui/language.h"

namespace {

// The date is taken from the digits in the file name: 20260105-235959 reads as 5 January, 23:59,
// with the seconds dropped and a trailing "-2" ignored. A month of 13, or a name with no stamp,
// gives an empty text.
TEST(SaveQuestion, TheBackupsDateReadsAsThePlayerReadsADate) {
  struct Case {
    const char* lang;
    const char* path;
    const char* when;
  };
  for (Case c : {Case{"EN", "/d/backups/save-20261224-053512.db", "24 Dec, 05:35"},
                 Case{"CN", "/d/backups/save-20260105-235959-2.db", "1月5日 23:59"},
                 Case{"TC", "/d/backups/save-20261224-053512.db", "12月24日 05:35"},
                 Case{"EN", "/d/backups/save-20261324-053512.db", ""}, Case{"EN", "/d/backups/save.db", ""}})
    EXPECT_EQ(app::BackupWhen(Language(c.lang), c.path), c.when) << c.lang << " " << c.path;
}

TEST(SaveQuestion, PlainWordsFirstAndTheStoresReasonOnlyInTheDetails) {
  const Language en("EN");
  // The store's reason spans two lines and carries a "***" banner. The details must drop the
  // banner and join the rest into one line.
  const std::string reason =
      "the file is damaged (*** in database main ***\nPage 4: btreeInitPage() returns error code 11)";
  const app::SaveQuestion q = app::DamagedSaveQuestion(en, "/d/save.db", reason, "/d/backups/save-20261224-053512.db");
  EXPECT_TRUE(q.offerRestore);
  EXPECT_EQ(q.question,
            "Your save file is damaged.\nRestore the backup from 24 Dec, 05:35?\nThe damaged file is kept beside it.");
  EXPECT_EQ(q.details.find("***"), std::string::npos) << q.details;
  EXPECT_NE(q.details.find("Details: the file is damaged (Page 4: btreeInitPage() returns error code 11)"),
            std::string::npos)
      << q.details;
  EXPECT_EQ(q.restore, "Restore backup");

  // With an empty backup path there is nothing to restore, so no offer is made, yet the reason
  // still reaches the details.
  const app::SaveQuestion none = app::DamagedSaveQuestion(Language("CN"), "/d/save.db", reason, "");
  EXPECT_FALSE(none.offerRestore);
  EXPECT_EQ(none.question.find("damaged"), std::string::npos) << "in the player's language";
  EXPECT_NE(none.details.find("btreeInitPage"), std::string::npos);
}

}  // namespace
