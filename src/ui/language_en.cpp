// SPDX-License-Identifier: MIT
#include "ui/language.h"

namespace {

// English texts, word for word as the game has always shown them (typos included).
constexpr LanguageEntry kTexts[] = {
    {"Stage", "Level [0]"},
    {"StageRank", "You have defeated <color=#FFED54>[0]%</color> global players "},
    {"FightBossBtn", "Challenge\nthe Boss"},
    {"FightBossLeftTime", "[0] sec"},
    {"FightBossSucessTips", "Level cleared! Next level!"},
    {"FightBossFailTips", "Time up. Game over!"},
    {"FightBossFailCloseAutoTips", "Challenge failed,  boss auto-chanllenge turned off!"},
    {"MenuHeroToggle", "Hero"},
    {"MenuWeaponToggle", "Weapon"},
    {"MenuShopToggle", "Store"},
    {"MenuSettingToggle", "Settings"},
    {"MenuHeroDes", "The quantity of heroes can be upgraded up to 6 using diamonds"},
    {"MenuHeroTitleMax", "Hero Quantity [0]"},
    {"MenuHeroTitle", "Hero Quantity [0]→[1]"},
    {"MenuHeroBuyBtnMax", "Max"},
    {"CommonTipsNoDiamond", "Lack of diamonds"},
    {"MenuHeroUpgradeTips", "Heroes increased"},
    {"MenuShopTitle", "Diamond<size=36>+[0]</size>"},
    {"MenuShopDes",
     "Each claim will <color=#FFED54>permanently  increase</color> the "
     "quantity of diamonds for next claim  <color=#FFED54>20</color>"},
    {"MenuShopBtn", "Free claim"},
    {"MenuShopCDTips", "Please wait until cooldown ends"},
    {"MenuSettingMusic", "BGM"},
    {"MenuSettingAutoFightBoss", "Boss auto-challenge"},
    {"MenuSettingShowSkillEffect", "Display skills SFX"},
    {"MenuSettingBatteryMode", "Battery saver"},
    {"MenuSettingBtnOn", "Opening"},
    {"MenuSettingBtnOff", "Closing"},
    {"MenuSettingTips", "Please don't uninstall the game, otherwise all saved data will be lost."},
    {"MenuSettingNotation", "Number format"},
    {"MenuSettingNotationLetters", "Letters"},
    {"MenuSettingNotationScientific", "Scientific"},
    {"MenuSettingNotationEngineering", "Engineering"},
    {"MenuSettingStatistics", "Statistics"},
    {"MenuSettingStatisticsBtn", "View"},
    {"StatisticsTitle", "Statistics"},
    {"StatTimePlayed", "Time played"},
    {"StatHighestStage", "Highest level"},
    {"StatBossesBeaten", "Bosses defeated"},
    {"StatMonstersKilled", "Monsters killed"},
    {"StatCoinsEarned", "Gold coins earned"},
    {"StatDiamondsEarned", "Diamonds earned"},
    {"StatDiamondsSpent", "Diamonds spent"},
    {"StatAdvertsWatched", "Ads watched"},
    {"StatRebirths", "Rebirths"},
    {"StatOfflineTimePaid", "Offline time rewarded"},
    {"StatTimeValue", "[0] h [1] min"},
    {"StatStageChartTitle", "Highest level of each day played"},
    {"StatChartBest", "Best day: level [0]"},
    // Save export and import, and the damaged-save question.
    {"MenuSettingSaveTransfer", "Save data"},
    {"MenuSettingExportSave", "Export save"},
    {"MenuSettingImportSave", "Import save"},
    {"SaveTransferUnavailable", "Export and import are not available here"},
    {"SaveExportDone", "Save exported, path copied:\n<size=18>[0]</size>"},
    {"SaveExportFailed", "Export failed: [0]"},
    {"SaveImportMissing", "Put [0] in:\n<size=18>[1]</size>"},
    {"SaveImportConfirmTitle", "Import save"},
    {"SaveImportConfirmDes",
     "Your progress will be replaced by the save in\n<size=16>[0]</size>\nA backup of the current save is kept."},
    {"SaveImportConfirmBtn", "Replace"},
    {"SaveImportCancelBtn", "Cancel"},
    {"SaveImportDone", "Save imported"},
    {"SaveImportBadKey", "Import refused: bad key [0]"},
    {"SaveImportBadField", "Import refused: bad field [0]"},
    {"SaveImportFailed", "Import failed: [0]"},
    {"SaveDamagedTitle", "Damaged save"},
    {"SaveDamagedDes",
     "The save [0] cannot be opened: [1].\n\nThe newest good backup is [2].\nRestore it? The damaged file is kept "
     "beside the save."},
    {"SaveDamagedRestore", "Restore backup"},
    {"SaveDamagedQuit", "Quit"},
    {"SaveDamagedNoBackup",
     "The save [0] cannot be opened: [1].\n\nThere is no good backup in [2]. The file is left as it is."},
    // Desktop keys: the question Esc asks on the battle screen; the settings tab's version line
    // ("v" and the program's version, the same in every language).
    {"QuitConfirmTitle", "Quit the game"},
    {"QuitConfirmDes", "Do you want to quit?\nYour progress is saved."},
    {"QuitConfirmBtn", "Quit"},
    {"QuitCancelBtn", "Cancel"},
    {"MenuSettingVersion", "v[0]"},
    {"GoldenWeaponTitle", "The Midas touch"},
    {"GoldenWeaponDes",
     "Able to turn stone into gold. Only the greatest adventurers can "
     "have it. Immediately earn gold coins equivalent to 2-hour offline "
     "output. Keep signing in everyday can<b>permanently increase</b>daily "
     "usage by 1.（requires network connection）"},
    {"GoldenWeaponAddCoin", "Gold coin+[0]"},
    {"GoldenWeaponBtn", "Midas touch"},
    {"GoldenWeaponLeftTimes", "Midas touches remaining today: [0]/[1]"},
    {"GoldenWeaponNoTimesTips", "Midas touches used up today"},
    {"OffLineTitle", "Offline rewards"},
    {"OffLineDes",
     "You've got these rewards while you were away\n<size=24>（Up to 10 "
     "hours of offline rewards）</size>"},
    {"OffLineTips",
     "Please do not try to cheat by modifying your phone's time, or you "
     "won't be able to get offline rewards anymore"},
    {"OffLineBtn", "Claim"},
    {"OffLineAdsBtn", "Triple Claim"},
    // The offline view tells how long the player was away.
    {"OffLineAwayHours", "Away [0] h [1] min"},
    {"OffLineAwayMinutes", "Away [0] min"},
    {"RebirthTitle", "Rebirth"},
    {"RebirthDes",
     "Phoenix Nirvana, rise from the ashes! The day the broken sword is "
     "recast, the moment the knight returns!  "},
    {"RebirthCondition",
     "This rebirth needs to reach at least level [0] \n The current rebirth "
     "will be rewarded "},
    {"RebirthBtnTips", "Rebirth Description"},
    {"RebirthBtnSure", "Rebirth"},
    {"RebirthUpgradeMaxBtn", "Max Level Reached"},
    {"RebirthUpgradeAboutWeapon",
     "Weapon attributes can randomly have higher quality\n<color=#FFED54>[0]：[1]%→[2]%\n"
     " Final Damage: +[3]%→+[4]%</color>"},
    {"RebirthUpgradeAboutCoin", "Increase all gold coins obtained\n<color=#FFED54>[0]%→[1]%</color>"},
    {"RebirthUpgradeAboutStage", "Levels increased by challenging level bosses\n<color=#FFED54>[0]→[1]</color>"},
    {"RebirthUpgradeAboutWorldBoss", "Times of daily free challenges to world bosses\n<color=#FFED54>[0]→[1]</color>"},
    {"RebirthTipsTitle", "Rebirth Description"},
    {"RebirthTipsDes",
     "Rebirth points will be rewarded according to the current number "
     "of levels after each rebirth. As the number of rebirths increases, "
     "the number of reached levels required will be greater. \n\n1. Reset "
     "to level 350 after rebirth \n\n2. The shadow blade will be downgraded "
     "to level 50, and other weapon levels will remain the same keeping "
     "all random attributes \n\n3. Gold coin will be cleard after rebirth. "
     "Diamonds and advertisement diamond bonus will remain. \n\n4. Accumulated "
     "times of Midas touch will be reserved after rebirth \n\n5. World "
     "boss bonus and blue diamonds will be cleared after rebirth, while "
     "challengeable times and purchased times for world bosses will be "
     "reset."},
    {"RebirthTipsBtn", "Confirm"},
    {"RebirthNotConditionTips", "The current level does not meet the requirement for rebirth"},
    {"RebirthSucessTips", "Rebirth succeeded"},
    {"RebirthUpgradeMaxTips", "Max Level Reached for this skill"},
    {"RebirthNoPointTips", "Lack of rebirth points"},
    {"CommonTipsNoNetwork", "Bad network connection, please retry later."},
    {"CommonNoAdsTips", "No more ads and today's ad-skips have run out."},
    {"ThanksTitle", "Thank-you letter from Tall Pine"},
    {"ThanksBtn", "Rewards earned"},
    {"ThanksDes",
     "Thank you for playing our game! \n\nIn order for you to have a good "
     "game experience, this advertisement does not need to be watched, "
     "when you close this thank-you letter it will take effect equivalent "
     "to actually watching the ads.\n(I know this change will make my "
     "limited income even lower, which is actually a bit painful...)\n\n"
     "If you find this game fun and enjoyable, please leave us an objective "
     "comment, thanks!\n(Game production is not easy, especially for "
     "2-man mini studios with self-taught team members like us. A negative "
     "review may make our efforts in vain, while a positive review will "
     "encourage us to go further.)"},
    {"WeaponLookBtn", "View"},
    {"WeaponUpgradeBtn", "UP"},
    {"WeaponUnlockBtn", "Unlock"},
    {"WeaponMenuName1", "Sky Breaching Axe\n"},
    {"WeaponMenuName2", "King's Scepter\n"},
    {"WeaponMenuName3", "Ganjiang Sword\n"},
    {"WeaponMenuName4", "Moye Sword\n"},
    {"WeaponMenuName5", "Death Scythe\n"},
    {"WeaponMenuName6", "Shadow Blade\n"},
    {"WeaponName1", "Sky Breaching Axe"},
    {"WeaponName2", "King's Scepter"},
    {"WeaponName3", "Ganjiang Sword"},
    {"WeaponName4", "Moye Sword"},
    {"WeaponName5", "Death Scythe"},
    {"WeaponName6", "Shadow Blade"},
    {"WeaponNameGolden", "The Midas touch"},
    {"WeaponNameWorldBoss", "World Boss"},
    {"WeaponNameRebirth", "Rebirth"},
    {"WeaponDes1",
     "The weapon Pan Gu used to separate the sky and the ground. Legend "
     "says only Pan Gu can pick it up. You can use it just because this "
     "is only a decorative replica."},
    {"WeaponDes2",
     "A symbol of superior royalty. Only the most virtuous and brave king "
     "can use it. However it is just a low-quality replica sold on eBay."},
    {"WeaponDes3",
     "One of the ten legendary swords. Paired with Moye sword and no one "
     "can separate them. For now if you can stop before level 150, you "
     "will succeed on the separation."},
    {"WeaponDes4",
     "One of the ten legendary swords. Paired with Ganjiang sword and "
     "no one can separate them. Certainly you are no exception to stop "
     "this mysterious power."},
    {"WeaponDes5",
     "The huge sickle used by the grim reaper to harvest souls. Although "
     "this one is not owned by grim reaper, it is still called the Death "
     "Scythe because of its huge size."},
    {"WeaponDes6",
     "Any weapon has its own limit and the legendarys are no exception. "
     "However, with the blessing of game producer, this little dagger "
     "has unlimited possibilities now. "},
    {"WeaponSkill1", "6% chance to cause 300% whirlwind DMG"},
    {"WeaponSkill2", "6% chance to cause 300% Cross cut DMG"},
    {"WeaponSkill3", "6% chance to cause 300% Horizontal Beam DMG"},
    {"WeaponSkill4", "6% chance to cause 300% Vertical Beam DMG"},
    {"WeaponSkill5", "6% chance to cause 300% Octadirectional cut DMG"},
    {"WeaponSkill6", "Able to break through the weapon level limit"},
    {"WeaponCondition1", "Level 1 unlocked"},
    {"WeaponCondition2", "Level 50 unlocked"},
    {"WeaponCondition3", "Level 100 unlocked"},
    {"WeaponCondition4", "Level 150 unlocked"},
    {"WeaponCondition5", "Level 200 unlocked"},
    {"WeaponCondition6", "Level 250 unlocked"},
    {"WeaponConditionGolden", "Level 300 unlocked, can obtain large quantity of gold coins rapidly"},
    {"WeaponConditionWorldBoss", "Level 350 unlocked, let's challenge world bosses together"},
    {"WeaponConditionRebirth", "Level 350 unlocked, reserve random attributes on weapons after rebirth"},
    {"PropertyNormalTitle", "Basic attributes"},
    {"PropertyNormalAtk", "Total attack of the hero + [0]"},
    {"PropertyRandTitle", "Additional attributes"},
    {"PropertyRandNull", "N/A"},
    {"PropertyUnknown", "Unknown attribute [0]"},
    {"PropertyAtk", "ATK +[0]%"},
    {"PropertyFinalHurt", ",Final DMG +[0]%"},
    {"PropertySpd", "Speed +[0]%"},
    {"PropertyHeroNum", "Hero quantity +[0]"},
    {"PropertyProb1", "Whirlwind chance +[0]%"},
    {"PropertyHurt1", "Whirlwind DMG +[0]%"},
    {"PropertyRange1", "Whirlwind ATK range +[0]%"},
    {"PropertyProb2", "Cross cut chance +[0]%"},
    {"PropertyHurt2", "Cross cut DMG +[0]%"},
    {"PropertyRange2", "Cross cut ATK range +[0]%"},
    {"PropertyProb3", "Horizontal Beam chance +[0]%"},
    {"PropertyHurt3", "Horizontal Beam DMG +[0]%"},
    {"PropertyRange3", "Horizontal Beam numbers +[0]"},
    {"PropertyProb4", "Vertical Beam chance +[0]%"},
    {"PropertyHurt4", "Vertical Beam DMG +[0]%"},
    {"PropertyRange4", "Vertical Beam numbers +[0]"},
    {"PropertyProb5", "Octadirectional cut chance +[0]%"},
    {"PropertyHurt5", "Octadirectional cut DMG +[0]%"},
    {"PropertyRange5", "Octadirectional cut ATK range +[0]%"},
    {"PropertyTips",
     "※A random attribute will be added every 5 levels\n※Click on the "
     "lock next to attribute to lock"},
    {"PropertyUpgradeBtn", "Upgrade"},
    {"PropertyRandAllBtn", "Reroll all"},
    {"PropertyRandOneBtn", "Reroll single"},
    {"PropertyUpgradeMaxBtn", "Max"},
    {"PropertyNotSaveBtn", "Do not keep\nNew attribute"},
    {"PropertyLookOldBtn", "Hold to view\nCurrent attribute"},
    {"PropertySaveBtn", "Keep\nNew attribute"},
    {"CommonTipsNoCoin", "Lack of gold coins"},
    {"WeaponUpgradeSucessTips", "Upgraded successfully. Hold to keep upgrading."},
    {"WeaponUpgradeMaxLvTips", "This weapon has reached max level"},
    {"WeaponUpgradeNoLvTips",
     "Function active after the weapon has been strengthened to at least "
     "+5"},
    {"WeaponAllRandLockTips", "Can't reroll all attributes after locked attributes"},
    {"WeaponRandAllLockTips", "Please make sure at least one attribute is unlocked"},
    {"WorldBossTitle", "World Boss"},
    {"WorldBossDes",
     "Mighty villain possesses great power. Only possible to be defeated "
     "by collective strength of all. Player who deliveres the killing "
     "blow will get <b>10 times</b>rewards. (requires network connection, "
     "boss's HP will display with certain lag.)"},
    {"WorldBossFightBtn", "Challenge"},
    {"WorldBossFightTimesLeft", "Challenges remaining today: [0]"},
    {"WorldBossBuffDes", "Total attack increased in all fights\n<color=#FFED54>[0]%→[1]%</color>"},
    {"WorldBossBuyTimesTitle", "Purchase extra challenges"},
    {"WorldBossBuyTimesDes",
     "Do you want to buy 1 extra challenge?\n（subsequent purchases will "
     "increasingly cost more）"},
    {"WorldBossBuyTimesBtn", "Purchase"},
    {"WorldBossFightResultTitle", "Challenge Result"},
    {"WorldBossRusultKillBossDes",
     "Total damage dealt in this challenge: [0]\nSuccessfully defeated "
     "the boss and obtained the following 10x reward"},
    {"WorldBossRusultDes",
     "Total damage dealt in this challenge: [0]\nObtained the following "
     "reward"},
    {"WorldBossFightResultBtn", "Claim"},
    {"WorldBossNoFightTimesTips", "Lack of challenges remaining today"},
    {"WorldBossFightIntervalTips", "Please wait at least 5 secs for next challenge"},
    {"WorldBossBuffUpgradeSucessTips", "Upgrade successful. Hold for 1 sec to upgrade to max level."},
    {"WorldBossBuffUpgradeLongTips", "Upgrade successful."},
    {"CommonTipsNoBlueDiamond", "Lack of blue diamonds"},
    {"WorldBossNameApple", "Apple Boss [0]"},
    {"WorldBossNameAndroid", "Android Boss [0]"},
    {"WorldBossBuyTimesSucessTips", "Purchased"},
    {"NoAdsNoNetworkTips", "No ads, please check the network"},
    {"NoAdsHaveNetworkTips", "No ads, please try again later"},
    {"ServerTimeTitle", "Server Time"},
    {"PlayerPowerPoint", "Player'CE"},
    {"BuffUnlockBtn", "Activate"},
    {"BuffAdsBtn", "Activate"},
    {"BuffHeroNumTitle", "Hero quantity +5"},
    {"BuffHeroNumDes", "After watching the AD, Hero quantity +5 in 15 minutes"},
    {"BuffHeroSpdTitle", "Hero Speed +50%"},
    {"BuffHeroSpdDes", "After watching the AD, Hero Speed +50% in 15 minutes"},
    {"BuffCoinTitle", "All gold coins obtained X2"},
    {"BuffCoinDes", "After watching the AD, All gold coins obtained X2 in 15 minutes"},
    // What the player meets beyond the game's own texts: signposts, the rebirth question, the wait view.
    {"GuideUnlockedTips", "[0] unlocked!"},
    {"GuideNextGoal", "Next: [0] at Level [1] ([2] to go)"},
    {"GuideRebirthReady", "Next: Rebirth is ready in the weapon tab"},
    {"GuideCancelBtn", "Cancel"},
    {"WaitConnecting", "Connecting…"},
    {"SaveQuestionRestore",
     "Your save file is damaged.\nRestore the backup from [0]?\nThe damaged file is kept beside it."},
    {"SaveQuestionNoBackup",
     "Your save file is damaged, and there is no backup to restore.\nThe file is left as it is."},
    {"SaveQuestionDetails", "Details: [0]\nSave: [1]\nBackup: [2]"},
    {"RebirthConfirmTitle", "Rebirth now?"},
    {"RebirthConfirmDes",
     "You will get <color=#FFED54>[0]</color> rebirth points.\n\n"
     "<color=#FF9A7A>Lost:</color> all coins, blue diamonds and the world boss bonus; back to Level 350; "
     "the Shadow Blade drops to +50 at most.\n\n"
     "<color=#9CF29C>Kept:</color> diamonds, heroes, buffs, the other weapons' levels, every weapon "
     "property, the Midas touch, rebirth skills and points."},
};

}  // namespace

// Returns a view of the constant table above, which lives as long as the program, so the span and
// the string views in it never dangle; Language copies them into its own map. When editing a text,
// keep each "[n]" placeholder it has, and use each number once, because Language::Fill replaces
// only the first occurrence: "[0] h [1] min" with "5" and "30" gives "5 h 30 min". The order of
// the placeholders in the sentence is free, since they are found by number. Adjacent literals are
// joined without a separator, so a split line needs its own space at the break.
std::span<const LanguageEntry> LanguageTextsEN() { return kTexts; }
