// Shared by the game's tests: the game started on the kit's test backend in a scratch folder.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <utility>
#include <vector>

#include "story/story.h"

namespace support {

// A fresh test backend and fresh game globals in the current working folder; with `initialize`,
// the kit started as well (InitializeLibrary). Call inside ASSERT_NO_FATAL_FAILURE.
void RestartGameOnTestBackend(bool initialize);

// A scratch working folder, a fresh test backend and fresh game globals; with `initialize`, the
// kit started as well (InitializeLibrary). Call inside ASSERT_NO_FATAL_FAILURE.
void StartGameOnTestBackend(bool initialize);

// Distinct stand-in handles for the battle's start-up pictures (digits, background, pause,
// special icon, cut-in, portraits), so that the trace tells them apart whether or not the
// generated assets are there.
void SetStandInBattlePictures();

// The five globals that "save.bin" keeps, in the file's order.
struct SavedFields {
    int32_t versusWins, storyStage, clearLevel, bestChain, bestAttack;
};
void SetSavedFields(const SavedFields& f);
std::vector<int32_t> SavedFieldsNow();

// A live loopback connection on the test backend at `port`: the connecting side's handle and the
// accepted side's, or -1s when the host offers no loopback.
std::pair<int, int> LoopbackPair(int port);

// The page of a stage's scene with that page number, or null.
const StoryPage* FindStoryPage(int32_t stage, int32_t number);

// A fixture with the kit started on the test backend; the backend is reset after each test.
class GameTest : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(StartGameOnTestBackend(true)); }
    void TearDown() override;
};

// The same, with the kit left for GameMain to start.
class GameMainTest : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(StartGameOnTestBackend(false)); }
    void TearDown() override;
};

}  // namespace support
