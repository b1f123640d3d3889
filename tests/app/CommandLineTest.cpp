/*
 * Checks the command-line parser by handing it argument lists and reading back the options or the
 * error text. The cases go through one helper that supplies the program name, so each lists just
 * what a user would type. They cover the defaults, a run with many options set, refused input, and
 * the choices that must agree with the skin and scene tables.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "content/Scenes.h"
#include "content/Skins.h"

namespace orb {
namespace {

// Takes the list by value because it puts a program name in front, where argv[0] is in a real run.
// Parse({}) therefore passes a count of 1, not 0.
ParseResult Parse(std::vector<const char*> args) {
  args.insert(args.begin(), "orblify");
  return ParseCommandLine(static_cast<int>(args.size()), args.data());
}

TEST(CommandLineTest, DefaultsAreAPortraitWindowIn3D) {
  auto r = Parse({});
  ASSERT_TRUE(r.ok());
  EXPECT_FALSE(r.options.headless);
  EXPECT_EQ(r.options.width, 540);
  EXPECT_EQ(r.options.height, 960);
  EXPECT_TRUE(r.options.mode3D);
  EXPECT_EQ(r.options.skin, 0);
  EXPECT_EQ(r.options.ads, "fill");
}

TEST(CommandLineTest, ValuesAreTaken) {
  auto r = Parse({"--headless", "--size", "1280x720", "--seed", "42", "--mode", "2d", "--skin", "1", "--scene",
                  "MainGame", "--data-dir", "/tmp/x", "--autoplay", "--games", "3", "--ads", "fail", "--speed", "8"});
  ASSERT_TRUE(r.ok()) << r.error;
  EXPECT_TRUE(r.options.headless);
  EXPECT_EQ(r.options.width, 1280);
  EXPECT_EQ(r.options.height, 720);
  EXPECT_EQ(*r.options.seed, 42u);
  EXPECT_FALSE(r.options.mode3D);
  EXPECT_EQ(r.options.skin, 1);
  EXPECT_EQ(r.options.scene, "MainGame");
  EXPECT_EQ(r.options.dataDir, "/tmp/x");
  EXPECT_EQ(r.options.games, 3);
  EXPECT_EQ(r.options.ads, "fail");
  EXPECT_EQ(r.options.speed, 8);
}

TEST(CommandLineTest, BadInputIsAnError) {
  // Each row is a complete argument list that must fail on its own. "12abc" and "2x" show that a
  // number with text behind it is refused, not cut at the first letter.
  const std::vector<std::vector<const char*>> bad = {
      {"--bogus"},        {"--size", "540"},  {"--size", "10x10"}, {"--size"},        {"--seed", "-1"},
      {"--mode", "4d"},   {"--skin", "7"},    {"--games", "0"},    {"--ads", "maybe"}, {"--seed", "12abc"},
      {"--speed", "0"},   {"--speed", "101"}, {"--speed", "2x"},
  };
  for (const auto& args : bad) EXPECT_FALSE(Parse(args).ok()) << args[0];
  // Without the bot no game is ever counted: a run that would never end is refused.
  EXPECT_EQ(Parse({"--headless", "--games", "2"}).error, "--games needs --autoplay");
  EXPECT_TRUE(Parse({"--games", "2", "--autoplay"}).ok());
}

// The skin bound and the scene names come from the content's tables: every row is taken, the
// next number is not, and the usage text names what is taken.
TEST(CommandLineTest, SkinAndSceneChoicesAreTheContentTables) {
  // Named strings keep the text alive while the pointers from c_str() are in use.
  const std::string last = std::to_string(Skins::kSkinCount - 1), past = std::to_string(Skins::kSkinCount);
  EXPECT_TRUE(Parse({"--skin", last.c_str()}).ok());
  EXPECT_EQ(Parse({"--skin", last.c_str()}).options.skin, Skins::kSkinCount - 1);
  EXPECT_FALSE(Parse({"--skin", past.c_str()}).ok());
  const std::string usage = UsageText();
  for (const GameScene& scene : GameScenes()) {
    // Compared in both directions: a row without firstTarget must be refused as a scene name, not
    // merely left out of the usage text.
    EXPECT_EQ(IsGameScene(scene.name), scene.firstTarget) << scene.name;
    if (scene.firstTarget) {
      EXPECT_NE(usage.find(scene.name), std::string::npos) << scene.name;
    }
  }
  EXPECT_FALSE(IsGameScene(FirstSceneName())) << "the first scene hands over; it is no target";
}

}  // namespace
}  // namespace orb
