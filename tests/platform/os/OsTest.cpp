/*
 * Checks opening URLs, quitting, sharing and toasts, mostly in headless mode, where requests are
 * recorded and logged for the test to read back. These services keep their state outside the
 * engine, so the fixture clears it around each test. The Take functions empty what they return, so
 * a second read shows only what came since the first. Toast expiry moves on with engine frames.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/os/Application.h"
#include "platform/os/ShareSheet.h"
#include "platform/os/Toast.h"
#include "platform/os/ToastLayer.h"
#include "support/DataFolderTest.h"

namespace orb {
namespace {

using test::LogLinesStartingWith;

class OsTest : public ::testing::Test {
 protected:
  // The headless flag, records, toast and quit request outlive a test, so each one starts from a
  // known state; TearDown puts the headless flag back.
  void SetUp() override {
    SetHeadless(true);
    test::DrainPlatformRecords();
    Toast::Clear();
    ClearQuitRequest();
  }
  void TearDown() override {
    SetHeadless(false);
    Toast::Clear();
  }
  void RunSeconds(float seconds) {
    // Adding 0.5 rounds to the nearest frame: 1.9 s is 114 frames, and a float product just under
    // 114 would otherwise be cut to 113.
    for (int i = 0; i < static_cast<int>(seconds * 60 + 0.5f); ++i) engine.Frame(1.f / 60);
  }
  Engine engine;
};

TEST_F(OsTest, HeadlessOpenUrlRecordsAndLogsInOrder) {
  OpenURL("https://example.invalid/app");
  OpenURL("");
  OpenURL("market://details?id=x");
  // An empty address is recorded like any other, so the count matches the number of calls.
  EXPECT_EQ(TakeOpenedUrls(), (std::vector<std::string>{"https://example.invalid/app", "", "market://details?id=x"}));
  EXPECT_TRUE(TakeOpenedUrls().empty());
  auto lines = LogLinesStartingWith("os: open url");
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_NE(lines[0].find("https://example.invalid/app"), std::string::npos);
  EXPECT_NE(lines[0].find("not opened"), std::string::npos);
}

// The records kept for the runner's `state` stop at 10,000 entries between two reads, so a long
// run that never asks does not grow without limit; a read empties them and recording goes on.
TEST_F(OsTest, RecordsForTheRunnerAreBounded) {
  LogSink::SetEcho(false);
  for (int i = 0; i < 10005; ++i) {
    OpenURL(std::to_string(i));
    ShareSheet::Share(std::to_string(i), "t", nullptr);
  }
  LogSink::SetEcho(true);
  std::vector<std::string> urls = TakeOpenedUrls();
  auto shares = ShareSheet::TakeShareRequests();
  ASSERT_EQ(urls.size(), 10000u);
  ASSERT_EQ(shares.size(), 10000u);
  // Of the 10005 entries the first 10000 are kept: once the list is full, new entries are dropped
  // rather than old ones.
  EXPECT_EQ(urls.front(), "0");
  EXPECT_EQ(urls.back(), "9999");
  EXPECT_EQ(shares.back().first, "9999");
  OpenURL("again");
  EXPECT_EQ(TakeOpenedUrls(), std::vector<std::string>{"again"});
  LogSink::TakeRecent();
}

TEST_F(OsTest, QuitIsAFlagThatLogsNothing) {
  EXPECT_FALSE(QuitRequested());
  QuitApp();
  EXPECT_TRUE(QuitRequested());
  EXPECT_TRUE(LogSink::TakeRecent().empty());
  ClearQuitRequest();
  EXPECT_FALSE(QuitRequested());
}

TEST_F(OsTest, ShareRecordsLogsToastsAndCallsBackOnce) {
  std::vector<bool> results;
  ShareSheet::Share("Subject goes here", "In Orblify3D,I Beat 87% of players worldwide, beat me !",
                    [&](bool ok) { results.push_back(ok); });
  ShareSheet::Share("s", "t", nullptr);  // an empty callback is allowed

  // The callback has already run when Share returns, so no frame is needed before this check.
  EXPECT_EQ(results, std::vector<bool>{true});
  using Pair = std::pair<std::string, std::string>;
  EXPECT_EQ(ShareSheet::TakeShareRequests(),
            (std::vector<Pair>{{"Subject goes here", "In Orblify3D,I Beat 87% of players worldwide, beat me !"},
                               {"s", "t"}}));
  EXPECT_TRUE(ShareSheet::TakeShareRequests().empty());
  EXPECT_EQ(LogLinesStartingWith("share:"),
            (std::vector<std::string>{"share: Subject goes here | In Orblify3D,I Beat 87% of players worldwide, beat me !",
                                      "share: s | t"}));
  EXPECT_EQ(Toast::Current(), "Copied to clipboard");
  EXPECT_NE(engine.FindSystem<ToastLayer>(), nullptr);  // the toast will be drawn
}

TEST_F(OsTest, ToastLastsAboutTwoSecondsOfUnscaledTime) {
  engine.SetTimeScale(0);  // a paused game still lets the toast go
  ShareSheet::Share("s", "t", nullptr);
  // Just short of the two seconds; the further 0.2 s brings the total to 2.1 s, past the end.
  RunSeconds(1.9f);
  EXPECT_EQ(Toast::Current(), "Copied to clipboard");
  RunSeconds(0.2f);
  EXPECT_EQ(Toast::Current(), std::nullopt);

  Toast::Show("first", 5);
  Toast::Show("second", 1);  // replaces, with its own expiry
  EXPECT_EQ(Toast::Current(), "second");
  RunSeconds(1.1f);
  // The first toast's 5 s are not over yet, but it was replaced, not queued, so it does not come
  // back.
  EXPECT_EQ(Toast::Current(), std::nullopt);
  // An empty text shows no toast, whatever its duration.
  Toast::Show("", 5);
  EXPECT_EQ(Toast::Current(), std::nullopt);
}

TEST_F(OsTest, ClipboardGetsSubjectAndTextOnlyOutsideHeadlessRuns) {
  // SDL picks its video driver at initialisation, so the hint must be set before the next line.
  SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");  // never the clipboard of a real desktop
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
  // A known value to compare with: if the headless share wrote to the clipboard, this text would
  // be gone.
  SDL_SetClipboardText("before");
  ShareSheet::Share("Subject", "Body", nullptr);
  char* headless = SDL_GetClipboardText();
  EXPECT_STREQ(headless, "before");
  // SDL hands out a copy that the caller must free.
  SDL_free(headless);

  SetHeadless(false);
  ShareSheet::Share("Subject", "Body", nullptr);
  char* windowed = SDL_GetClipboardText();
  EXPECT_STREQ(windowed, "Subject\nBody");
  SDL_free(windowed);
  // Shuts video down so that the share below runs without it; the hint is reset so that later
  // tests do not inherit the dummy driver.
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  SDL_ResetHint(SDL_HINT_VIDEODRIVER);

  ShareSheet::Share("no", "video", nullptr);  // without video: no clipboard, the rest still happens
  // The headless, the windowed and the videoless share are each recorded, so recording depends on
  // neither the mode nor the clipboard.
  EXPECT_EQ(ShareSheet::TakeShareRequests().size(), 3u);
  EXPECT_TRUE(LogLinesStartingWith("os: clipboard").empty());
}

}  // namespace
}  // namespace orb
