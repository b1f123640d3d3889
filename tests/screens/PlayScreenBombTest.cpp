#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PlayScreenFixture.h"
#include "content/WidgetEffects.h"
#include "platform/ui/Image.h"
#include "platform/render/ParticleBurst.h"

namespace orb::screens_test {
namespace {

using PlayScreenBomb = PlayScreenFixture;

bool EffectPlaying(GameObject& fx) {
  auto bursts = fx.GetComponentsInChildren<ParticleBurst>(true);
  if (bursts.size() < 2) return false;  // its own and at least one below it
  for (ParticleBurst* b : bursts)
    if (!b->isPlaying()) return false;
  return true;
}

// Every change of the meter's value runs the update: the readout in shortest form, and the
// glow, the effect and the merge feed switched on reaching and leaving the maximum.
TEST_F(PlayScreenBomb, MeterUpdateOnEveryChange) {
  Load();
  struct Case {
    float set;
    float value;
    const char* readout;
    bool ready;
  };
  const Case cases[] = {
      {37.5f, 37.5f, "37.5/100", false}, {100, 100, "100/100", true}, {50, 50, "50/100", false},
      {250, 100, "100/100", true},  // clamped at the maximum
      {0, 0, "0/100", false},       {99.25f, 99.25f, "99.25/100", false},
  };
  UIManager& u = ui();
  for (const Case& c : cases) {
    u.Skill_Slider->SetValue(c.set);
    EXPECT_FLOAT_EQ(u.Skill_Slider->value(), c.value) << c.set;
    EXPECT_EQ(u.Skill_Num_Text->text, c.readout) << c.set;
    EXPECT_EQ(u.skillButtonActive(), c.ready) << c.set;
    EXPECT_EQ(Shown(u.button_Glow), c.ready) << c.set;
    EXPECT_EQ(Shown(u.button_FX), c.ready) << c.set;
    EXPECT_EQ(gm().skill_Score_Add, !c.ready) << c.set;
    if (c.ready) {
      EXPECT_TRUE(EffectPlaying(*u.button_FX)) << c.set;
    }
  }
}

// While the meter fills the bomb is drawn plainly not ready (a dim face, a faded icon); at the
// maximum it comes to full strength with its glow, and back to dim once it has fired.
TEST_F(PlayScreenBomb, TheBombLooksNotReadyWhileTheMeterFills) {
  Load();
  auto* look = ui().Skill_BoomButton->gameObject().GetComponent<ReadyLook>();
  ASSERT_NE(look, nullptr);
  Image* face = look->face.get();
  Image* icon = look->icon.get();
  ASSERT_TRUE(face && icon);
  auto brightness = [](const Color& c) { return (c.r + c.g + c.b) * c.a; };
  const float readyBrightness = brightness(look->readyFace);
  for (float value : {0.f, 60.f, 100.f, 0.f}) {
    ui().Skill_Slider->SetValue(value);
    Step();
    const bool ready = value >= 100;
    EXPECT_EQ(look->ready(), ready) << value;
    if (ready) {
      EXPECT_FLOAT_EQ(brightness(face->color), readyBrightness);
      EXPECT_FLOAT_EQ(icon->color.a, 1);
    } else {
      EXPECT_LT(brightness(face->color), 0.6f * readyBrightness) << value;
      EXPECT_LE(icon->color.a, 0.5f) << value;
    }
  }
}

TEST_F(PlayScreenBomb, A3DMergeFeedsTheMeterThroughTheBoardsLink) {
  Load();
  ui().Skill_Slider->SetValue(10);
  gm().CombineNewItem_3D(2, {0, -3});  // creates level 3, worth 10
  EXPECT_FLOAT_EQ(ui().Skill_Slider->value(), 20);
  EXPECT_EQ(ui().Skill_Num_Text->text, "20/100");
  ui().Skill_Slider->SetValue(95);
  gm().CombineNewItem_3D(2, {1, -3});
  EXPECT_FLOAT_EQ(ui().Skill_Slider->value(), 100);
  EXPECT_TRUE(ui().skillButtonActive());
  EXPECT_FALSE(gm().skill_Score_Add);
}

// A fresh device gets two free bombs (counter 0 and 1); from counter 2 on every press asks for
// a rewarded ad and the counter stays.
TEST_F(PlayScreenBomb, TwoFreeUsesThenEveryPressGoesThroughARewardedAd) {
  Load();
  UIManager& u = ui();
  for (int use = 0; use < 3; ++use) {
    std::vector<Ref<BallItem>> items;
    for (int i = 0; i < 3; ++i) items.emplace_back(&AddRestingItem(i, {-1.5f + 1.5f * i, -4.f, 0}));
    Ref<GameObject> waiting(gm().WaitingItem());
    ASSERT_TRUE(waiting);
    int score = gm().score;
    u.Skill_Slider->SetValue(u.Skill_Slider->maxValue());
    ASSERT_TRUE(u.skillButtonActive());

    Press("Skill_BoomButton");
    if (use < 2) {
      EXPECT_EQ(PlayerPrefs::GetInt(UIManager::SKILL_PLAY_TIMES), use + 1);
      EXPECT_FALSE(RewardedAdShowing());
    } else {
      EXPECT_EQ(PlayerPrefs::GetInt(UIManager::SKILL_PLAY_TIMES), 2);
      ASSERT_TRUE(RewardedAdShowing());
      EXPECT_TRUE(u.skillButtonActive());  // nothing fires before the reward
      EXPECT_TRUE(items[0]);
      WatchAd();
      EXPECT_EQ(PlayerPrefs::GetInt(UIManager::SKILL_PLAY_TIMES), 2);
    }
    EXPECT_EQ(AudioManager::TakePlayedClipNames().front(), "BUTTON_CLICK");
    // Fired: meter back at its minimum, glow and effect gone, the merge feeds it again.
    EXPECT_FALSE(u.skillButtonActive()) << use;
    EXPECT_FLOAT_EQ(u.Skill_Slider->value(), u.Skill_Slider->minValue()) << use;
    EXPECT_FALSE(Shown(u.button_Glow)) << use;
    EXPECT_FALSE(Shown(u.button_FX)) << use;
    EXPECT_TRUE(gm().skill_Score_Add) << use;
    // The sweep empties the box but for the waiting item and adds the removed items' values.
    Step(30);
    for (auto& item : items) EXPECT_FALSE(item) << use;
    EXPECT_TRUE(waiting) << use;
    EXPECT_EQ(gm().score, score + 1 + 3 + 6) << use;
  }
}

TEST_F(PlayScreenBomb, APressWhileNotReadySpendsAFreeUseAndClearsNothing) {
  Load();
  Ref<BallItem> item(&AddRestingItem(1, {0, -4.f, 0}));
  ui().Skill_Slider->SetValue(40);
  Press("Skill_BoomButton");
  EXPECT_EQ(PlayerPrefs::GetInt(UIManager::SKILL_PLAY_TIMES), 1);
  Step(30);
  EXPECT_TRUE(item);
  EXPECT_FLOAT_EQ(ui().Skill_Slider->value(), 40);
}

TEST_F(PlayScreenBomb, ARewardThatArrivesWhenTheBombIsNotReadyDoesNothing) {
  PlayerPrefs::SetInt(UIManager::SKILL_PLAY_TIMES, 2);
  Load();
  Ref<BallItem> item(&AddRestingItem(1, {0, -4.f, 0}));
  ui().Skill_Slider->SetValue(40);
  Press("Skill_BoomButton");
  ASSERT_TRUE(RewardedAdShowing());
  WatchAd();
  Step(30);
  EXPECT_TRUE(item);
  EXPECT_FLOAT_EQ(ui().Skill_Slider->value(), 40);
  EXPECT_FALSE(ui().skillButtonActive());
  EXPECT_EQ(PlayerPrefs::GetInt(UIManager::SKILL_PLAY_TIMES), 2);
}

// The ready bomb starts each effect on and below its effect element once, so it draws from the
// seeded stream exactly what playing each of them once does.
TEST_F(PlayScreenBomb, TheReadyEffectStartsEachBurstOnce) {
  Load();
  UIManager& u = ui();
  std::vector<ParticleBurst*> bursts = u.button_FX->GetComponentsInChildren<ParticleBurst>(true);
  ASSERT_GE(bursts.size(), 2u);  // its own and at least one below it
  engine->SeedRandom(21);
  u.Skill_Slider->SetValue(u.Skill_Slider->maxValue());
  ASSERT_TRUE(EffectPlaying(*u.button_FX));
  int afterReady = engine->RandomInt(0, 1 << 30);

  engine->SeedRandom(21);
  for (ParticleBurst* b : bursts) b->Play();
  EXPECT_EQ(afterReady, engine->RandomInt(0, 1 << 30));
}

}  // namespace
}  // namespace orb::screens_test
