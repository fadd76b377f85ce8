// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <thread>

#include "scenario/driver.h"

namespace {

using test::Driver;

// Binary mode keeps every byte for exact comparison. A file that cannot be opened reads as an
// empty string, so callers who compare two files must check for that.
std::string ReadFile(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Coins of the drops still flying in a dump: a clean close credits them.
int64_t FlyingCoins(const nlohmann::json& dump) {
  // Drops that are no longer alive are left out, since counting them as well would credit their
  // coins twice.
  int64_t flying = 0;
  for (auto& n : dump["scene"])
    if (n["tag"] == "Drop" && n["fields"]["Drop"]["resourceType"] == 1 && n["fields"]["Drop"]["isAlive"] == true)
      flying += n["fields"]["Drop"]["realDropNum"].get<int64_t>();
  return flying;
}

int CountTag(const nlohmann::json& dump, const std::string& tag) {
  int n = 0;
  for (auto& node : dump["scene"])
    if (node["tag"] == tag) ++n;
  return n;
}

// Two dumps of one run are compared: the first frame shows the untouched opening wave, and twenty
// seconds later the wave is cleared, the boss can be fought and coins have been paid.
TEST(Scenario, FreshGameClearsItsFirstWaveAndGetsTheBossButton) {
  Driver d;
  auto r = d.Run("start\nframes 1\ndump {dir}/first.json\nseconds 20\ndump {dir}/later.json\n");
  ASSERT_EQ(r.status, 0) << r.output;
  auto first = d.Load("first.json");
  EXPECT_EQ(first["controller"]["nowStage"], 1);
  EXPECT_GE(CountTag(first, "Monster"), 5);
  EXPECT_LE(CountTag(first, "Monster"), 7);
  EXPECT_EQ(CountTag(first, "Hero"), 1);
  // The loop keeps the last monster found; any of them will do for the health check, and the
  // assertion below guards the case where there is none.
  const nlohmann::json* monster = nullptr;
  for (auto& n : first["scene"])
    if (n["tag"] == "Monster") monster = &n;
  ASSERT_NE(monster, nullptr);
  EXPECT_DOUBLE_EQ((*monster)["fields"]["Monster"]["hpMax"].get<double>(), 10.0);

  auto later = d.Load("later.json");
  EXPECT_EQ(later["controller"]["canFightBoss"], 1);
  EXPECT_EQ(later["store"]["canFightBoss"], 1);
  const nlohmann::json* button = Driver::Node(later, "normalButCanFightBossButton");
  ASSERT_NE(button, nullptr);
  EXPECT_TRUE((*button)["active"].get<bool>());
  EXPECT_GT(later["controller"]["coinNum"].get<int64_t>(), 0);
  // The store keeps coins as text and the controller as a number, so the number is converted
  // before comparing.
  EXPECT_EQ(later["store"]["coinNumLong"], std::to_string(later["controller"]["coinNum"].get<int64_t>()));
  EXPECT_EQ(later["store"]["isNotNew"], 1);
}

// The fresh game is at stage 1 and the rebirth level is set to 4, so one killed boss leads to
// stage 1 + 1 + 4 = 6. Setting canFightBoss beforehand spares the script the wave that would
// unlock the button.
TEST(Scenario, KilledBossRaisesTheStageByOnePlusTheRebirthStageLevelAndItIsKept) {
  Driver d;
  auto r = d.Run(
      "set-int canFightBoss 1\nset-int rebirthSkillLvAboutStage 4\nstart\nframes 2\n"
      "click normalButCanFightBossButton\nseconds 5\ndump {dir}/after.json\n");
  ASSERT_EQ(r.status, 0) << r.output;
  auto after = d.Load("after.json");
  EXPECT_EQ(after["controller"]["nowStage"], 6);
  EXPECT_EQ(after["store"]["nowStage"], 6);
  EXPECT_EQ(after["controller"]["canFightBoss"], 0);
  EXPECT_EQ(after["controller"]["fightState"], 0);

  // A restart on the same save continues at the stage reached, in a normal fight.
  auto again = d.Run("start\nframes 1\ndump {dir}/restart.json\n");
  ASSERT_EQ(again.status, 0) << again.output;
  auto restart = d.Load("restart.json");
  EXPECT_EQ(restart["controller"]["nowStage"], 6);
  // The dump is made just before the game closes, and closing pays out the drops in flight. Their
  // coins are therefore added to the counted ones to get what the restart must show.
  const int64_t kept = after["controller"]["coinNum"].get<int64_t>() + FlyingCoins(after);
  EXPECT_EQ(restart["controller"]["coinNum"], kept);
  EXPECT_EQ(restart["store"]["coinNumLong"], std::to_string(kept));
}

// With the boss unlocked and automatic fights on, the fight starts without a click, as the first
// dump shows. The boss of stage 1000 outlasts the 30 seconds, so the fight is lost and the stage
// stays at 1000.
TEST(Scenario, BossFightThatTimesOutSwitchesAutomaticFightsOff) {
  Driver d;
  auto r = d.Run(
      "set-int nowStage 1000\nset-int canFightBoss 1\nset-int settingAutoFightBoss 1\nstart\n"
      "frames 2\ndump {dir}/fighting.json\nseconds 30\ndump {dir}/lost.json\n");
  ASSERT_EQ(r.status, 0) << r.output;
  EXPECT_EQ(d.Load("fighting.json")["controller"]["fightState"], 1);
  auto lost = d.Load("lost.json");
  EXPECT_EQ(lost["controller"]["fightState"], 0);
  // Switched off in the running game and in the store, so that a restart does not begin the same
  // losing fight again.
  EXPECT_EQ(lost["controller"]["settingAutoFightBoss"], 0);
  EXPECT_EQ(lost["store"]["settingAutoFightBoss"], 0);
  EXPECT_EQ(lost["controller"]["nowStage"], 1000);
  // The text is compared whole, so any change to the wording in the game has to be made here too.
  bool message = false;
  for (auto& n : lost["scene"])
    if (n.contains("text") && n["text"] == "Challenge failed,  boss auto-chanllenge turned off!") message = true;
  EXPECT_TRUE(message);
}

// The two drivers have different folders and saves but the same default seed and clock. Anything
// in a dump that came from real time or from the folder's path would make this fail.
TEST(Scenario, SameSeedClockAndScriptGiveTheSameDumpByteForByte) {
  const std::string script =
      "start\nseconds 12\nclick settingTabButton\nclick musicOnButton\nseconds 3\ndump {dir}/out.json\n";
  Driver a, b;
  ASSERT_EQ(a.Run(script).status, 0);
  ASSERT_EQ(b.Run(script).status, 0);
  std::string da = ReadFile(a.dir / "out.json"), db = ReadFile(b.dir / "out.json");
  // Two missing dumps would both read as empty and compare equal, so at least one must have
  // contents.
  EXPECT_FALSE(da.empty());
  EXPECT_EQ(da, db);
}

TEST(Scenario, ScriptErrorsNameTheLine) {
  Driver d;
  auto unknown = d.Run("start\nframes 1\njump 3\n");
  EXPECT_EQ(unknown.status, 1);
  EXPECT_NE(unknown.output.find(":3: unknown command 'jump'"), std::string::npos) << unknown.output;
  auto noNode = d.Run("start\nclick noSuchButton\n");
  EXPECT_EQ(noNode.status, 1);
  EXPECT_NE(noNode.output.find(":2: no active node named 'noSuchButton'"), std::string::npos) << noNode.output;
  // Stored values can be set only before "start", which is why the other scripts put their set-int
  // and set-text lines first.
  auto late = d.Run("start\nset-int nowStage 5\n");
  EXPECT_EQ(late.status, 1);
  EXPECT_NE(late.output.find(":2:"), std::string::npos);
}

TEST(Scenario, BadFlagsPrintTheUsage) {
  auto r = Driver::Exec("--frobnicate");
  // Bad flags end with status 2, while a bad script or save ends with 1.
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.output.find("unknown option '--frobnicate'"), std::string::npos);
  EXPECT_NE(r.output.find("usage: ricochet"), std::string::npos);
}

// A certificate bundle that is not there is said once at start, in words, rather than as a
// "Bad network connection" on each request.
TEST(Scenario, AMissingCaBundleIsReportedOnceAtStart) {
  Driver d;
  const std::string bundle = (d.dir / "gone.pem").string();
  // The bundle's path lies in this test's own folder but the file is never created, so it is
  // certain to be missing on any machine.
  std::ofstream(d.dir / "settings.toml") << "[time_service]\nhost = \"127.0.0.1:9\"\nca_bundle = \"" << bundle
                                         << "\"\n";
  // The script plays on after a jump of one hour, so a message repeated later in the run would
  // show up as well.
  auto r = d.Run("start\nseconds 8\nclock +3600\nseconds 8\n",
                 "--seed 7 --clock 1766448000 --settings '" + (d.dir / "settings.toml").string() + "'");
  ASSERT_EQ(r.status, 0) << r.output;
  const std::string line = "time_service.ca_bundle '" + bundle + "' does not exist";
  const size_t at = r.output.find(line);
  EXPECT_NE(at, std::string::npos) << r.output;
  // The second search begins one character after the first hit. If there was no hit, npos + 1
  // wraps to 0 and the whole output is searched again, so only the expectation above fails.
  EXPECT_EQ(r.output.find(line, at + 1), std::string::npos) << "said more than once:\n" << r.output;
}

// The run must name the file in its refusal, and the file must keep its exact bytes: a player may
// have pointed the game at something else by mistake.
TEST(Scenario, ASaveThatIsNotOursIsRefusedAndLeftUntouched) {
  Driver d;
  const std::string junk = "these are somebody's notes, not a save\n";
  std::ofstream(d.save, std::ios::binary) << junk;
  auto r = d.Run("start\nframes 1\n");
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.output.find(d.save), std::string::npos) << r.output;
  EXPECT_EQ(ReadFile(d.save), junk);
}

TEST(Scenario, ASecondGameOnAHeldSaveIsRefused) {
  Driver d;
  // The first game plays on headless (real time) until it is stopped.
  std::string cmd =
      std::string(RICOCHET_BINARY_DIR) + "/ricochet --headless --save '" + d.save + "' >/dev/null 2>&1 & echo $!";
  // The shell starts the game in the background and prints its process id, which is read from the
  // pipe. The game's own output goes elsewhere, so the id is the only thing to read.
  FILE* p = ::popen(cmd.c_str(), "r");
  ASSERT_NE(p, nullptr);
  int pid = 0;
  ASSERT_EQ(std::fscanf(p, "%d", &pid), 1);
  ::pclose(p);
  // Wait until it has opened the save (the lock file appears with it).
  for (int i = 0; i < 100 && !std::filesystem::exists(d.save); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  // The save file can appear a moment before the first game has finished opening it, so a little
  // more time is allowed before the second one tries.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  auto r = d.Run("start\nframes 1\n");
  ::kill(pid, SIGTERM);
  int status = 0;
  for (int i = 0; i < 100 && ::waitpid(pid, &status, WNOHANG) == 0; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.output.find(d.save), std::string::npos) << r.output;
}

}  // namespace

// The level n costs n * n coins. The clicks in the list account for the first level and the four
// on upgradeButton for levels 2 to 5, so 60 coins suffice with 5 to spare.
TEST(Scenario, FreshGameBuysTheAxesFirstFiveLevelsAndKeepsItsFirstProperty) {
  Driver d;
  auto r = d.Run(
      "set-text coinNumLong 60\nstart\nframes 2\nclick weaponView/Weapon0/buttonCanUpgadeObj\n"
      "click weaponView/Weapon0\n"
      "click upgradeButton\nclick upgradeButton\nclick upgradeButton\nclick upgradeButton\n"
      "click WeaponPropertyLock\ndump {dir}/bought.json\n");
  ASSERT_EQ(r.status, 0) << r.output;
  auto bought = d.Load("bought.json");
  // 1 + 4 + 9 + 16 + 25 coins (the wave may have paid a little meanwhile, never taken).
  EXPECT_GE(bought["controller"]["coinNum"].get<int64_t>(), 60 - 55);
  EXPECT_EQ(bought["store"]["weaponLv[0]"], 5);
  const std::string property = bought["store"]["weaponProperty[0]"];
  EXPECT_EQ(property.size(), 3u);
  // One digit stands for each lock: the first is closed and the other nine are open, which agrees
  // with the lockNum of 1 below.
  EXPECT_EQ(bought["store"]["weaponPropertyLock[0]"], "1000000000");
  const nlohmann::json* view = nullptr;
  for (auto& n : bought["scene"])
    if (n["fields"].contains("WeaponPropertyView")) view = &n["fields"]["WeaponPropertyView"];
  ASSERT_NE(view, nullptr);
  EXPECT_EQ((*view)["weaponLv"], 5);
  EXPECT_EQ((*view)["lockNum"], 1);
  // The next level is the sixth: 6 * 6 = 36.
  EXPECT_EQ((*view)["upgradeCostCoin"], 36);

  // After a restart the list shows the level and the view the same line with its lock closed.
  // Without coins the slot offers "View" (the coins still flying at the end were credited).
  auto again = d.Run(
      "set-text coinNumLong 0\nstart\nframes 2\ndump {dir}/list.json\nclick weaponView/Weapon0/buttonLookObj\n"
      "dump {dir}/again.json\n");
  ASSERT_EQ(again.status, 0) << again.output;
  auto list = d.Load("list.json");
  const nlohmann::json* axe = Driver::Node(list, "weaponView/Weapon0/weaponNameText");
  ASSERT_NE(axe, nullptr);
  EXPECT_EQ((*axe)["text"], "Sky Breaching Axe\n+5");
  auto reopened = d.Load("again.json");
  // The same property as before the restart, so the locked line was read back and not drawn anew.
  EXPECT_EQ(reopened["controller"]["weaponProperty"][0], property);
  const nlohmann::json* lock = Driver::Node(reopened, "lockArea/WeaponPropertyLock");
  ASSERT_NE(lock, nullptr);
  EXPECT_EQ((*lock)["fields"]["WeaponPropertyLock"]["isLock"], 1);
}

TEST(Scenario, FreshGameClaimsDiamondsBuysAHeroAndStartsTheCoinBuffAndKeepsThem) {
  Driver d;
  // Adverts load in 1.5 s and play for 5 s unseen; the letter may stand in for one of them.
  std::string script = "start\nseconds 2\nclick shopTabButton\n";
  // Loading and playing take 1.5 + 5 = 6.5 s, so after 7 s the claim is paid and the button is
  // cooling down. Another 60 s outlasts the cooldown of 59 s, and the next click is accepted.
  for (int claim = 0; claim < 3; ++claim) {
    script += "click shopButton\nseconds 7\n";
    script += "dump {dir}/claim" + std::to_string(claim) + ".json\n";
    script += "seconds 60\n";
  }
  // With this seed the fourth advert request meets the thanks letter, which pays the buff.
  script +=
      "click heroTabButton\nclick heroLvUpButton\nclick Buff3\nclick BuffDes/Panel/adsButton\nframes 2\n"
      "dump {dir}/letter.json\nclick Thanks/Panel/getButton\nseconds 1\ndump {dir}/played.json\n";
  auto r = d.Run(script);
  ASSERT_EQ(r.status, 0) << r.output;
  for (int claim = 0; claim < 3; ++claim) {
    auto c = d.Load("claim" + std::to_string(claim) + ".json");
    EXPECT_EQ(c["store"]["shopDiamondAddLevel"], claim + 1) << "advert " << claim << " paid";
    EXPECT_EQ(c["controller"]["shopCanBuy"], 0);
  }
  // The letter must be open in this dump and gone in the next, after its button was clicked.
  EXPECT_NE(Driver::Node(d.Load("letter.json"), "thanksArea/Thanks"), nullptr);
  auto played = d.Load("played.json");
  EXPECT_EQ(Driver::Node(played, "thanksArea/Thanks"), nullptr);
  const int64_t claims = played["store"]["shopDiamondAddLevel"];
  EXPECT_EQ(claims, 3);
  EXPECT_EQ(played["store"]["adsGetDiamondMax"], 3);
  // The claims pay 100, 120 and 140 diamonds, more than enough for the first hero upgrade at 40.
  EXPECT_EQ(played["store"]["heroAddLevel"], 1);
  EXPECT_EQ(played["controller"]["heroNum"], 2);
  // The buff runs for 900 s and the script plays about one second after it starts, so the time
  // left is a little under 900.
  EXPECT_LE(played["store"]["buffCoinLeftTime"].get<int>(), 900);
  EXPECT_GT(played["store"]["buffCoinLeftTime"].get<int>(), 890);

  auto again = d.Run("start\nframes 2\ndump {dir}/restart.json\n");
  ASSERT_EQ(again.status, 0) << again.output;
  auto restart = d.Load("restart.json");
  EXPECT_EQ(restart["controller"]["heroNum"], 2);
  EXPECT_FLOAT_EQ(restart["controller"]["buffcoinMul"].get<float>(), 2.0f);
  EXPECT_EQ(restart["controller"]["shopDiamondAddLevel"], claims);
  const nlohmann::json* time = Driver::Node(restart, "Buff3/timeText");
  ASSERT_NE(time, nullptr);
  // A few seconds less than 15 minutes are left, hence "14:"; a buff started afresh by the restart
  // would show "15:00".
  EXPECT_EQ((*time)["text"].get<std::string>().substr(0, 3), "14:");
}

TEST(Scenario, CoinsStillFlyingWhenTheScriptEndsAreCreditedOnce) {
  Driver d;
  // The 2.3 s are chosen to fall between the boss's death and the landing of its coins. A change
  // to fight or flight times may need a new value here.
  auto r = d.Run(
      "set-int canFightBoss 1\nstart\nframes 2\nclick normalButCanFightBossButton\nseconds 2.3\n"
      "dump {dir}/end.json\n");
  ASSERT_EQ(r.status, 0) << r.output;
  auto end = d.Load("end.json");
  const int64_t flying = FlyingCoins(end);
  // Without coins in flight the sum below would hold even if closing credited nothing, so the test
  // stops here.
  ASSERT_GT(flying, 0) << "the scenario should end with coins in the air";
  auto again = d.Run("start\ndump {dir}/restart.json\n");
  ASSERT_EQ(again.status, 0) << again.output;
  // Coins lost on closing would make the stored amount smaller than this sum, and coins credited
  // twice would make it larger.
  EXPECT_EQ(std::stoll(d.Load("restart.json")["store"]["coinNumLong"].get<std::string>()),
            end["controller"]["coinNum"].get<int64_t>() + flying);
}

// A script scrolls a list with the wheel as a player would: the settings list moves towards its
// end and stops there, and wheeling back brings its first row home.
TEST(Scenario, TheWheelScrollsTheSettingsListWithinItsEnds) {
  Driver d;
  auto r = d.Run(
      "start\nclick settingTabButton\ndump {dir}/top.json\nwheel settingTab -1\ndump {dir}/step.json\n"
      "wheel settingTab -50\ndump {dir}/end.json\nwheel settingTab -5\ndump {dir}/past.json\n"
      "wheel settingTab 50\ndump {dir}/back.json\n");
  ASSERT_EQ(r.status, 0) << r.output;
  auto listY = [&](const char* file) {
    // The dump is held in a variable because Node returns a pointer into it. If the list is
    // missing the result is NaN, which fails every comparison below.
    const nlohmann::json dump = d.Load(file);
    const nlohmann::json* list = Driver::Node(dump, "SettingList");
    return list ? (*list)["pos"][1].get<double>() : std::nan("");
  };
  const double top = listY("top.json"), step = listY("step.json"), end = listY("end.json");
  EXPECT_GT(step, top);  // the content moves up to show what is below
  EXPECT_GT(end, step);
  // Five more steps at the end must not move the list.
  EXPECT_DOUBLE_EQ(listY("past.json"), end);
  // The script wheels 1 + 50 + 5 = 56 steps down but only 50 back. The list still reaches the top,
  // because steps beyond an end are dropped and not saved up.
  EXPECT_DOUBLE_EQ(listY("back.json"), top);
}
